/*
 * Decides from a request's Host, path, method, Origin and token which service of the bridge it may
 * reach. classify_request checks Host first, then splits by path: /ipc and /upload need the token
 * from the query, and other paths are served as files. The token is cut out and decoded by
 * query_value and then compared by same_secret.
 */
#include "core/doors/web_access.hpp"

#include <fmt/format.h>
#include <sodium.h>

namespace vorlane::doors {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> form_decoded(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] != '%') {
      decoded += text[i];
    } else {
      // Both digits must lie within the text: in "a%2" the escape starts at 1 and would need index
      // 3, so it is refused. A bad first digit also keeps the second from being read.
      const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
      const int low = high < 0 ? -1 : hex_digit(text[i + 2]);
      if (low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    }
  }
  return decoded;
}

// sodium_memcmp takes the same time wherever the bytes differ, but needs equal lengths, so these
// are compared first. An empty token matches nothing.
bool same_secret(std::string_view given, std::string_view token) {
  return !token.empty() && given.size() == token.size() && sodium_memcmp(given.data(), token.data(), token.size()) == 0;
}

}  // namespace

std::string bridge_host(std::uint16_t port) { return fmt::format("127.0.0.1:{}", port); }

std::string bridge_origin(std::uint16_t port) { return fmt::format("http://127.0.0.1:{}", port); }

std::string bridge_page_url(std::uint16_t port, std::string_view token) {
  return fmt::format("http://127.0.0.1:{}/?token={}", port, token);
}

std::string_view target_path(std::string_view target) { return target.substr(0, target.find_first_of("?#")); }

std::optional<std::string> query_value(std::string_view target, std::string_view key) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  std::optional<std::string_view> found;
  while (true) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // The length check keeps the index in range, and the "=" must follow the key directly, so
    // "groupx=1" does not count as "group".
    if (pair.size() > key.size() && pair.starts_with(key) && pair[key.size()] == '=') {
      if (found) return std::nullopt;
      found = pair.substr(key.size() + 1);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  if (!found) return std::nullopt;
  return form_decoded(*found);
}

BridgeAccess classify_request(const BridgeRequest& request, std::uint16_t port, std::string_view token) {
  if (!request.host || *request.host != bridge_host(port)) return BridgeAccess::refused;
  const std::string_view path = target_path(request.target);
  if (path == "/ipc" || path == "/upload") {
    const bool socket = path == "/ipc";
    const auto given = query_value(request.target, "token");
    // One condition serves both paths: the socket needs GET with an upgrade, the upload POST
    // without one.
    const bool allowed = request.method == (socket ? "GET" : "POST") && request.websocket_upgrade == socket &&
                         request.origin && *request.origin == bridge_origin(port) && given &&
                         same_secret(*given, token);
    if (!allowed) return BridgeAccess::refused;
    return socket ? BridgeAccess::socket : BridgeAccess::upload;
  }
  if (request.method == "GET" || request.method == "HEAD") return BridgeAccess::file;
  return BridgeAccess::refused;
}

}  // namespace vorlane::doors
