#include "core/storage/level.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane::storage {

float peak_level(std::span<const float> values) {
  float peak = 0;
  for (const float v : values) {
    if (std::fabs(v) > peak) peak = std::fabs(v);
  }
  return peak;
}

float normalize_to_0999(std::span<float> values) {
  const float peak = peak_level(values);
  if (peak > 0) {
    const float factor = 0.999f / peak;
    for (float& v : values) v *= factor;
  }
  return peak;
}

float normalize_to_1(std::span<float> values) {
  const float peak = peak_level(values);
  if (peak > 0) {
    for (float& v : values) v /= peak;
  }
  return peak;
}

// A value that is not a number has no level; it becomes silence rather than an undefined conversion.
std::vector<std::int16_t> quantize_table(std::span<const float> values) {
  std::vector<std::int16_t> out(values.size());
  std::transform(values.begin(), values.end(), out.begin(), [](float v) {
    if (std::isnan(v)) return std::int16_t{0};
    return static_cast<std::int16_t>(std::round(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
  });
  return out;
}

std::vector<std::int16_t> quantize_sample(std::span<const float> values) {
  std::vector<std::int16_t> out(values.size());
  std::transform(values.begin(), values.end(), out.begin(), [](float v) {
    if (std::isnan(v)) return std::int16_t{0};
    return static_cast<std::int16_t>(std::clamp(std::trunc(v * 32768.0f), -32768.0f, 32767.0f));
  });
  return out;
}

}  // namespace vorlane::storage
