/*
 * Turns the error that stopped the HTTP reader into a status and one line of text, or into nothing
 * when no answer is due.
 */
#include "core/doors/request_head.hpp"

#include <fmt/format.h>

namespace vorlane::doors {

namespace http = boost::beast::http;

std::optional<HeadRefusal> head_refusal(const boost::system::error_code& ec) {
  // Error numbers are unique only within a category, so a socket error sharing a number with an
  // HTTP one must leave here; bad_target merely serves to fetch the category.
  if (ec.category() != http::make_error_code(http::error::bad_target).category()) return std::nullopt;
  switch (static_cast<http::error>(ec.value())) {
    case http::error::header_limit:
      // The text quotes kMaxRequestHeadBytes, so it holds only while the reader enforces that same
      // limit.
      return HeadRefusal{431, fmt::format("request head too large (at most {} bytes)", kMaxRequestHeadBytes)};
    case http::error::bad_content_length:
      return HeadRefusal{400, "malformed request: bad Content-Length (not one decimal number, or beside chunked)"};
    case http::error::bad_transfer_encoding:
      return HeadRefusal{400, "malformed request: bad Transfer-Encoding (given twice, or beside a Content-Length)"};
    case http::error::bad_line_ending:
    case http::error::bad_method:
    case http::error::bad_target:
    case http::error::bad_version:
    case http::error::bad_field:
    case http::error::bad_value:
    case http::error::bad_obs_fold: return HeadRefusal{400, "malformed request: " + ec.message()};
    default:
      // The connection ended before a whole head (end_of_stream, partial_message) or the reader's own states.
      return std::nullopt;
  }
}

}  // namespace vorlane::doors
