// Pitch metadata on arbitrary text: whatever is accepted fits the file, and writes back to the same.

#include <fmt/format.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/storage/icmt_meta.hpp"

using namespace vorlane::storage;

// The first four bytes become the frame count and the rest the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t frames = 0;
  std::memcpy(&frames, data, 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
  (void)atoi_lenient(text);

  const auto meta = parse_icmt_meta(text, frames);
  if (!meta) return 0;
  // Signed and wider than frames, so n - 2 is -1 for one frame instead of wrapping to a huge
  // limit.
  const std::int64_t n = frames;
  // The negated comparisons on f0 also trap on NaN.
  if (meta->start < 0 || meta->end <= 0 || meta->end > n - 1 || meta->start > n - 2 || !(meta->f0 >= 20.0f) ||
      !(meta->f0 <= 12000.0f)) {
    __builtin_trap();
  }
  // Two decimals move f0 by up to about 0.005, hence the 0.01 tolerance below.
  const auto again = parse_icmt_meta(fmt::format("{},{},{:.2f}", meta->start, meta->end, meta->f0), frames);
  if (!again || again->start != meta->start || again->end != meta->end || !(std::abs(again->f0 - meta->f0) < 0.01f)) {
    __builtin_trap();
  }
  return 0;
}
