/*
 * Turns a signal of any length into waves of 128 values, and a signal of at least 64 values into a
 * whole table. table_from_slices cuts the signal and hands each slice to reduce_to_128, which
 * picks copying, interpolation or averaging by the slice's length.
 */
#include "core/storage/wavetable.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorlane::storage {

std::array<float, kWaveLength> reduce_to_128(std::span<const float> x) {
  std::array<float, kWaveLength> out{};
  const std::size_t n = x.size();
  if (n == 0) return out;
  if (n == kWaveLength) {
    std::copy(x.begin(), x.end(), out.begin());
    return out;
  }
  if (n < 2 * kWaveLength) {
    // Maps output 127 onto the last input: 200 values give a step of 199/127, about 1.567. A
    // single value gives step 0 and is repeated.
    const double step = static_cast<double>(n - 1) / 127.0;
    for (std::size_t i = 0; i < kWaveLength; ++i) {
      const double p = static_cast<double>(i) * step;
      const auto a = static_cast<std::size_t>(std::floor(p));
      const auto f = static_cast<float>(p - static_cast<double>(a));
      out[i] = (1.0f - f) * x[a] + f * x[std::min(a + 1, n - 1)];
    }
    return out;
  }
  for (std::size_t i = 0; i < kWaveLength; ++i) {
    const std::size_t a = n * i / kWaveLength;
    const std::size_t b = std::max(n * (i + 1) / kWaveLength, a + 1);
    float sum = 0;
    for (std::size_t j = a; j < b; ++j) sum += x[j];
    out[i] = sum / static_cast<float>(b - a);
  }
  return out;
}

Result<std::vector<float>> table_from_slices(std::span<const float> x) {
  const std::size_t n = x.size();
  if (n < kTableWaves) return fail(fmt::format("too short ({} samples, need ≥64)", n));
  std::vector<float> table;
  table.reserve(kTableValues);
  for (std::size_t s = 0; s < kTableWaves; ++s) {
    // Slices meet without gaps: 100 values give [0,1), [1,3), [3,4) and so on. With 64 or more
    // values none is empty.
    const std::size_t a = n * s / kTableWaves;
    const std::size_t b = std::max(n * (s + 1) / kTableWaves, a + 1);
    const auto wave = reduce_to_128(x.subspan(a, b - a));
    table.insert(table.end(), wave.begin(), wave.end());
  }
  return table;
}

}  // namespace vorlane::storage
