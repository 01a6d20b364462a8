#pragma once
// Who may use the browser bridge. Any web page the user visits can send requests to a loopback port; only the
// page this run served, opened from the URL it printed, may reach the core:
// - every request names the bridge itself in Host (no other name, so a rebound DNS name gets nothing);
// - /ipc is a WebSocket upgrade only, from the page's own Origin, with this run's token in its query;
// - /upload is a POST only, from the page's own Origin, with this run's token in its query. The page is
//   same-origin, so a cross-origin request (a CORS preflight too) is simply refused.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlane::doors {

std::string bridge_host(std::uint16_t port);                              // "127.0.0.1:PORT"
std::string bridge_origin(std::uint16_t port);                            // "http://127.0.0.1:PORT"
std::string bridge_page_url(std::uint16_t port, std::string_view token);  // "http://127.0.0.1:PORT/?token=..."

struct BridgeRequest {
  std::string_view method;
  std::string_view target;  // path and query, as on the request line
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  bool websocket_upgrade = false;
};

enum class BridgeAccess { file, socket, upload, refused };

// What the bridge does with a request: serve a file (GET or HEAD), open the core's socket, take an upload, or
// refuse it.
BridgeAccess classify_request(const BridgeRequest& request, std::uint16_t port, std::string_view token);

// The path of a request target without its query or fragment.
std::string_view target_path(std::string_view target);

// The one value of `key` in the target's query, form-decoded ("+" is a space, %XX a byte); none when it is
// missing, given twice or badly escaped.
std::optional<std::string> query_value(std::string_view target, std::string_view key);

}  // namespace vorlane::doors
