#pragma once
// Level handling shared by the conversions: normalising to a peak and quantising to 16 bits.

#include <cstdint>
#include <span>
#include <vector>

namespace vorlane::storage {

// The largest absolute value; values that are not numbers are passed over.
float peak_level(std::span<const float> values);

// Scales by 0.999 / peak, the factor computed once. Silence stays as it is. Gives the peak.
float normalize_to_0999(std::span<float> values);

// Divides by the peak. Silence stays as it is. Gives the peak.
float normalize_to_1(std::span<float> values);

// Tables: clamp to -1..1, times 32767, nearest with halves away from zero (-32767..32767).
std::vector<std::int16_t> quantize_table(std::span<const float> values);

// Samples: times 32768, toward zero, clamped to -32768..32767.
std::vector<std::int16_t> quantize_sample(std::span<const float> values);

}  // namespace vorlane::storage
