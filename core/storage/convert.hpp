#pragma once
// Turning any readable WAV file into what a pedal slot takes: a wavetable of 64 x 128 values, or a sample
// of at most 172032 frames with its pitch in the comment.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::storage {

// Capitalised: `auto` is a keyword.
enum class TableMethod { Auto, Slice, Pitch };  // NOLINT(readability-identifier-naming)

// "auto", "slice" or "pitch", exactly.
Result<TableMethod> parse_table_method(std::string_view text);

struct ConvertResult {
  std::vector<std::uint8_t> wav;  // the complete file for the slot
  std::string note;               // what was done, for the user
  std::optional<float> f0;
  bool converted = false;  // false when `wav` is the input unchanged
};

// 8192 values normalised to 0.999, rounded to 16 bits and written at 48000 Hz without a comment.
ConvertResult finish_table(std::span<const float> values, std::string note, std::optional<float> f0);

Result<ConvertResult> convert_for_table(std::span<const std::uint8_t> wav, TableMethod method);

Result<ConvertResult> convert_for_sample(std::span<const std::uint8_t> wav);

}  // namespace vorlane::storage
