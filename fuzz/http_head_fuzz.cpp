// One request head as the browser bridge reads it: Beast's parser with the bridge's limits, then what the bridge
// makes of it (who may use it, the upload's query values) or the answer to a head the parser refused.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/doors/beast.hpp"
#include "core/doors/request_head.hpp"
#include "core/doors/upload_staging.hpp"
#include "core/doors/web_access.hpp"

namespace {

namespace http = boost::beast::http;

constexpr std::uint16_t kPort = 8123;
constexpr std::string_view kToken = "0123456789abcdef";

std::optional<std::string_view> field(const http::request<http::empty_body>& req, http::field name) {
  const auto it = req.find(name);
  if (it == req.end()) return std::nullopt;
  return std::string_view(it->value().data(), it->value().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlane::doors;
  http::request_parser<http::empty_body> parser;
  parser.header_limit(kMaxRequestHeadBytes);
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  boost::system::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  if (ec) {
    if (const auto refused = head_refusal(ec)) {
      if ((refused->status != 400 && refused->status != 431) || refused->text.find('\n') != std::string::npos) {
        __builtin_trap();
      }
    }
    return 0;
  }
  if (!parser.is_header_done()) return 0;
  const auto& req = parser.get();
  const BridgeRequest request{
      .method = std::string_view(req.method_string().data(), req.method_string().size()),
      .target = std::string_view(req.target().data(), req.target().size()),
      .host = field(req, http::field::host),
      .origin = field(req, http::field::origin),
      .websocket_upgrade = boost::beast::websocket::is_upgrade(req),
  };
  const BridgeAccess access = classify_request(request, kPort, kToken);
  // Only a request naming this run's token reaches the core's socket or the staging folder.
  if ((access == BridgeAccess::socket || access == BridgeAccess::upload) &&
      query_value(request.target, "token") != kToken) {
    __builtin_trap();
  }
  (void)target_path(request.target);
  if (const auto name = query_value(request.target, "name")) (void)plain_file_name(*name);
  (void)query_value(request.target, "group");
  (void)parser.content_length();
  return 0;
}
