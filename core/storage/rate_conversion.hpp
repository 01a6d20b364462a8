#pragma once
// Bringing a signal to the pedal's data rates: halving 44.1/48 kHz, resampling anything else to 24 kHz.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace vorlane::storage {

inline constexpr std::size_t kDecimatorTaps = 155;
inline constexpr std::size_t kAllValues = std::numeric_limits<std::size_t>::max();

// Hamming-windowed sinc low-pass at 0.24 of the input rate, summing to 1.
const std::array<float, kDecimatorTaps>& decimator_coefficients();

// Causal (77 samples of delay), unpadded: floor(n / 2) values, none for fewer than 2. Computes only the
// first `max_values` of them.
std::vector<float> fir_decimate_2x(std::span<const float> signal, std::size_t max_values = kAllValues);

// Windowed-sinc resampling from `source_rate` to 24000 Hz; at least one value for a non-empty signal.
// Computes only the first `max_values` of them.
std::vector<float> resample_sinc(std::span<const float> signal, std::uint32_t source_rate,
                                 std::size_t max_values = kAllValues);

// The vector widths (in doubles) the resampler can run in; every width gives the same bits. The processor's widest
// is used; tests run each one this processor offers.
enum class SincLanes { two, four, eight };
std::vector<SincLanes> sinc_lanes_here();
std::vector<float> resample_sinc(std::span<const float> signal, std::uint32_t source_rate, std::size_t max_values,
                                 SincLanes lanes);

struct RateConverted {
  std::vector<float> signal;
  std::uint32_t data_rate = 0;
};

// 22050 and 24000 Hz stay, 44100 and 48000 Hz are halved, any other rate is resampled to 24000 Hz.
// `rate` is the file's rate with 0 read as 1.
RateConverted convert_to_data_rate(std::vector<float> signal, std::uint32_t rate, std::size_t max_values = kAllValues);

}  // namespace vorlane::storage
