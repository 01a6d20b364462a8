#pragma once
// A message that is valid JSON but holds a number beyond the range of a double ("slot":1e400, a 1000-digit
// number): the JSON reader refuses the whole text, so the message's id and the argument are found here instead.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace vorlane {

struct NumberOverflow {
  Json id;           // the message's "id" (a number or a string) when it comes before the number; null otherwise
  std::string text;  // "invalid argument `KEY`: number out of range", or "malformed message: number out of range"
};

// None when `text` has no such number before its first other fault.
std::optional<NumberOverflow> find_number_overflow(std::string_view text);

}  // namespace vorlane
