#include "core/storage/rate_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace vorlane::storage {

namespace {

constexpr std::size_t kCenter = kDecimatorTaps / 2;  // 77
constexpr std::size_t kTargetRate = 24000;

// Four floats in one SSE register; blocks of eight of them keep enough additions in flight.
using Vec = float __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Vec) / sizeof(float);
constexpr std::size_t kBlockVectors = 8;
constexpr std::size_t kBlockValues = kBlockVectors * kLanes;
constexpr std::size_t kTileValues = 32 * kBlockValues;
constexpr std::uint64_t kMaxCachedTaps = 1 << 16;

Vec load(const float* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::array<float, kDecimatorTaps> design_decimator() {
  constexpr double kPi = std::numbers::pi;
  const auto sinc = [&](double u) { return u == 0 ? 1.0 : std::sin(kPi * u) / (kPi * u); };
  std::array<double, kDecimatorTaps> raw{};
  double sum = 0;
  for (std::size_t k = 0; k < kDecimatorTaps; ++k) {
    const double window = 0.54 - 0.46 * std::cos(2.0 * kPi * static_cast<double>(k) / 154.0);
    raw[k] = 0.48 * sinc(0.48 * (static_cast<double>(k) - static_cast<double>(kCenter))) * window;
    sum += raw[k];
  }
  std::array<float, kDecimatorTaps> h{};
  for (std::size_t k = 0; k < kDecimatorTaps; ++k) h[k] = static_cast<float>(raw[k] / sum);
  return h;
}

// One output of the filter, taps beyond the start of the signal left out.
float decimated_at(std::span<const float> x, const std::array<float, kDecimatorTaps>& h, std::size_t i) {
  float acc = 0;
  for (std::size_t k = 0, last = std::min(kDecimatorTaps - 1, 2 * i); k <= last; ++k) acc += h[k] * x[2 * i - k];
  return acc;
}

// The number of distinct fractional parts of i * rho: a power of two up to 64, or 0 when rho has more
// binary fractional digits than that.
std::uint64_t dyadic_phases(double rho) {
  for (std::uint64_t phases = 1; phases <= 64; phases *= 2) {
    const double scaled = rho * static_cast<double>(phases);
    if (scaled == std::floor(scaled)) return phases;
  }
  return 0;
}

}  // namespace

const std::array<float, kDecimatorTaps>& decimator_coefficients() {
  static const std::array<float, kDecimatorTaps> h = design_decimator();
  return h;
}

std::vector<float> fir_decimate_2x(std::span<const float> x, std::size_t max_values) {
  if (x.size() < 2) return {};
  const auto& h = decimator_coefficients();
  const std::size_t count = std::min(x.size() / 2, max_values);
  std::vector<float> y(count);

  // Outputs with every tap inside the signal are computed in blocks of neighbours, one vector multiply-add
  // per tap and vector of outputs, so that each output still adds its taps in order of k. Each tile of
  // outputs splits its inputs into even and odd samples, so that a block reads contiguous values for every tap.
  const std::size_t full_from = std::min(kCenter, count);
  for (std::size_t i = 0; i < full_from; ++i) y[i] = decimated_at(x, h, i);
  std::array<float, kTileValues + kCenter> even, odd;
  for (std::size_t tile = full_from; tile < count; tile += kTileValues) {
    const std::size_t tile_end = std::min(tile + kTileValues, count);
    const std::size_t base = tile - kCenter;
    for (std::size_t m = 0; m < tile_end - base; ++m) {
      even[m] = x[2 * (base + m)];
      odd[m] = x[2 * (base + m) + 1];
    }
    std::size_t i = tile;
    for (; i + kBlockValues <= tile_end; i += kBlockValues) {
      Vec acc[kBlockVectors] = {};
      for (std::size_t k = 0; k < kDecimatorTaps; ++k) {
        // x[2i - k] is even[i - k/2] for even k and odd[i - (k+1)/2] for odd k.
        const float* src = (k & 1) ? odd.data() + (i - (k + 1) / 2 - base) : even.data() + (i - k / 2 - base);
        const Vec hk = {h[k], h[k], h[k], h[k]};
#pragma GCC unroll 8
        for (std::size_t v = 0; v < kBlockVectors; ++v) acc[v] += hk * load(src + v * kLanes);
      }
      std::memcpy(y.data() + i, acc, sizeof acc);
    }
    for (; i < tile_end; ++i) y[i] = decimated_at(x, h, i);
  }
  return y;
}

std::vector<float> resample_sinc(std::span<const float> x, std::uint32_t source_rate, std::size_t max_values) {
  const std::size_t n = x.size();
  if (n == 0 || source_rate == kTargetRate) return {x.begin(), x.begin() + std::min(n, max_values)};
  constexpr double kPi = std::numbers::pi;
  const double rho = static_cast<double>(source_rate) / static_cast<double>(kTargetRate);
  // Downsampling widens the kernel and lowers its cutoff below the new Nyquist rate.
  std::int64_t half_width = 32;
  double cutoff = 0.9;
  if (rho > 1) {
    half_width = static_cast<std::int64_t>(std::ceil(32.0 * rho));
    cutoff = 0.9 / rho;
  }
  const auto w_width = static_cast<double>(half_width);
  const auto last = static_cast<std::int64_t>(n) - 1;
  const auto taps = static_cast<std::size_t>(2 * half_width + 1);
  const auto window_and_kernel = [&](double d) {
    const double w = 0.42 + 0.5 * std::cos(kPi * d / w_width) + 0.08 * std::cos(2.0 * kPi * d / w_width);
    const double s = d == 0 ? cutoff : std::sin(kPi * cutoff * d) / (kPi * d);
    return std::pair{w, s};
  };

  // When the ratio has few binary fractional digits (96 or 192 kHz sources, say), every position t is
  // exact and its fractional part takes few values, so do the distances t - j: the taps of each phase
  // are computed once and give the very same products.
  const std::uint64_t phases = dyadic_phases(rho);
  const bool cached = phases != 0 && phases * taps <= kMaxCachedTaps;
  std::vector<std::pair<double, double>> cache(cached ? phases * taps : 0);
  std::vector<bool> phase_ready(cached ? phases : 0);

  std::size_t count = static_cast<std::size_t>(static_cast<std::uint64_t>(n) * kTargetRate / source_rate);
  count = std::min(std::max<std::size_t>(count, 1), max_values);
  std::vector<float> y(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) * rho;
    const auto j0 = static_cast<std::int64_t>(std::floor(t));
    const std::int64_t first_tap = j0 - half_width;
    const std::pair<double, double>* phase_taps = nullptr;
    if (cached) {
      const auto phase = static_cast<std::size_t>(i * static_cast<std::uint64_t>(rho * phases) % phases);
      phase_taps = cache.data() + phase * taps;
      if (!phase_ready[phase]) {
        for (std::size_t m = 0; m < taps; ++m) {
          cache[phase * taps + m] =
              window_and_kernel(t - static_cast<double>(first_tap + static_cast<std::int64_t>(m)));
        }
        phase_ready[phase] = true;
      }
    }
    double sum = 0;
    double weight = 0;
    for (std::int64_t j = std::max<std::int64_t>(first_tap, 0), end = std::min(j0 + half_width, last); j <= end; ++j) {
      const auto [w, s] = cached ? phase_taps[j - first_tap] : window_and_kernel(t - static_cast<double>(j));
      sum += static_cast<double>(x[static_cast<std::size_t>(j)]) * w * s;
      weight += w * s;
    }
    y[i] = weight == 0 ? 0.0f : static_cast<float>(sum / weight);
  }
  return y;
}

RateConverted convert_to_data_rate(std::vector<float> signal, std::uint32_t rate, std::size_t max_values) {
  switch (rate) {
    case 22050:
    case 24000:
      if (signal.size() > max_values) signal.resize(max_values);
      return {std::move(signal), rate};
    case 44100: return {fir_decimate_2x(signal, max_values), 22050};
    case 48000: return {fir_decimate_2x(signal, max_values), 24000};
    default: return {resample_sinc(signal, rate, max_values), 24000};
  }
}

}  // namespace vorlane::storage
