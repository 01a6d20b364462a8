#include "core/storage/level.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace vorlane::storage {

namespace {

// Long signals go four values at a time, each lane keeping the value-by-value rule; the rule gives the same
// largest value in whatever order the values come.
using Floats = float __attribute__((vector_size(16)));
using Bits = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Floats) / sizeof(float);

}  // namespace

float peak_level(std::span<const float> values) {
  Floats lanes = {};
  std::size_t i = 0;
  for (; i + kLanes <= values.size(); i += kLanes) {
    Floats v;
    std::memcpy(&v, values.data() + i, sizeof v);
    const auto magnitude = std::bit_cast<Floats>(std::bit_cast<Bits>(v) & 0x7fffffffu);
    lanes = magnitude > lanes ? magnitude : lanes;  // a value that is not a number compares false
  }
  float peak = 0;
  for (std::size_t lane = 0; lane < kLanes; ++lane) peak = std::max(peak, lanes[lane]);
  for (; i < values.size(); ++i) {
    if (std::fabs(values[i]) > peak) peak = std::fabs(values[i]);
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
    std::size_t i = 0;
    for (; i + kLanes <= values.size(); i += kLanes) {
      Floats v;
      std::memcpy(&v, values.data() + i, sizeof v);
      v /= peak;
      std::memcpy(values.data() + i, &v, sizeof v);
    }
    for (; i < values.size(); ++i) values[i] /= peak;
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
