#pragma once
// What the browser bridge answers a request head that its HTTP reader refused, before it closes the connection:
// a client told why learns more than from a connection that just ends.

#include <cstddef>
#include <optional>
#include <string>

#include "core/doors/beast.hpp"

namespace vorlane::doors {

// A request head (request line and fields) larger than this is refused.
inline constexpr std::size_t kMaxRequestHeadBytes = 8192;

struct HeadRefusal {
  unsigned status;   // 400, or 431 for a head past the limit
  std::string text;  // one line for the client
};

// The answer to a head the reader stopped at with `ec`; none when the connection ended, failed or timed out,
// where there is nobody to answer.
std::optional<HeadRefusal> head_refusal(const boost::system::error_code& ec);

}  // namespace vorlane::doors
