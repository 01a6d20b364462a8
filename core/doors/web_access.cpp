#include "core/doors/web_access.hpp"

#include <fmt/format.h>
#include <sodium.h>

namespace vorlane::doors {

namespace {

// The one value of `token` in the query; none when it is missing or given twice.
std::optional<std::string_view> token_of(std::string_view target) {
  const size_t question = target.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = target.substr(question + 1);
  query = query.substr(0, query.find('#'));
  std::optional<std::string_view> found;
  while (true) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    if (pair.starts_with("token=")) {
      if (found) return std::nullopt;
      found = pair.substr(6);
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return found;
}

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

BridgeAccess classify_request(const BridgeRequest& request, std::uint16_t port, std::string_view token) {
  if (!request.host || *request.host != bridge_host(port)) return BridgeAccess::refused;
  if (target_path(request.target) == "/ipc") {
    const auto given = token_of(request.target);
    const bool allowed = request.method == "GET" && request.websocket_upgrade && request.origin &&
                         *request.origin == bridge_origin(port) && given && same_secret(*given, token);
    return allowed ? BridgeAccess::socket : BridgeAccess::refused;
  }
  if (request.method == "GET" || request.method == "HEAD") return BridgeAccess::file;
  return BridgeAccess::refused;
}

}  // namespace vorlane::doors
