#pragma once
// Building the pedal's wavetable: 64 waves of 128 values.

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "core/result.hpp"

namespace vorlane::storage {

inline constexpr std::size_t kWaveLength = 128;
inline constexpr std::size_t kTableWaves = 64;
inline constexpr std::size_t kTableValues = kWaveLength * kTableWaves;

// Interpolates signals shorter than 256 values, averages runs of longer ones; zeros for an empty signal.
std::array<float, kWaveLength> reduce_to_128(std::span<const float> signal);

// 64 equal slices, each reduced to 128 values: 8192 values.
Result<std::vector<float>> table_from_slices(std::span<const float> signal);

}  // namespace vorlane::storage
