#pragma once
// The pitch metadata of a converted sample: the WAV comment "start,end,f0", as the pedal reads it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlane::storage {

struct IcmtMeta {
  std::int32_t start = 0;
  std::int32_t end = 0;
  float f0 = 0;
};

// Like C's atoi, but never undefined: leading blanks and a sign, then the longest digit run; values past
// the 64-bit range saturate; anything unreadable is 0.
std::int64_t atoi_lenient(std::string_view text);

// None unless the text is metadata that fits a file of `frames` frames.
std::optional<IcmtMeta> parse_icmt_meta(std::string_view text, std::uint64_t frames);

}  // namespace vorlane::storage
