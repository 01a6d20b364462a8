#pragma once
// Reading what a system tool printed: lossy UTF-8, one line per "\n"; trim_white_space (core/text.hpp) trims it.

#include <string>
#include <string_view>
#include <vector>

namespace vorlane::storage {

// The output decoded as UTF-8 (U+FFFD for invalid sequences) and split at "\n"; a "\r" before the "\n" is dropped
// and a last line without "\n" counts too.
std::vector<std::string> tool_output_lines(std::string_view bytes);

}  // namespace vorlane::storage
