#include "core/storage/rate_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <numeric>
#include <unordered_map>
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
// Outputs of the resampler that share their taps go through one pass, each in a lane of its own: sixteen in vectors
// of two doubles (SSE2, NEON) or four (AVX2), thirty-two in vectors of eight where the processor has AVX-512.
constexpr std::size_t kMaxGroup = 32;
using DVec2 = double __attribute__((vector_size(16)));
using DVec4 = double __attribute__((vector_size(32)));
using DVec8 = double __attribute__((vector_size(64)));
// 16 MiB of window and kernel values at most.
constexpr std::size_t kMaxCachedTaps = std::size_t{1} << 20;

Vec load(const float* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The sums of one group of outputs: lane b adds (x * window) * kernel of its own input values, tap by tap in order,
// exactly as the plain sum does. Input b of tap m is rows[row * row_length + column + b], where row and column
// follow first + m.
template <class V, std::size_t kGroup>
[[gnu::always_inline]] inline void group_sums(const double* __restrict rows, std::size_t row_length, std::size_t p,
                                              std::size_t first, const double* __restrict window,
                                              const double* __restrict kernel, std::size_t taps,
                                              double* __restrict sums) {
  constexpr std::size_t kLanesOf = sizeof(V) / sizeof(double);
  constexpr std::size_t kVectors = kGroup / kLanesOf;
  V acc[kVectors] = {};
  std::size_t row = first % p;
  std::size_t column = first / p;
  for (std::size_t m = 0; m < taps; ++m) {
    const double* src = rows + row * row_length + column;
    V w;
    V s;
    for (std::size_t lane = 0; lane < kLanesOf; ++lane) {
      w[lane] = window[m];
      s[lane] = kernel[m];
    }
#pragma GCC unroll 8
    for (std::size_t v = 0; v < kVectors; ++v) {
      V x;
      std::memcpy(&x, src + v * kLanesOf, sizeof x);
      acc[v] += x * w * s;
    }
    if (++row == p) {
      row = 0;
      ++column;
    }
  }
  std::memcpy(sums, acc, sizeof acc);
}

void group_sums_sse(const double* rows, std::size_t row_length, std::size_t p, std::size_t first, const double* window,
                    const double* kernel, std::size_t taps, double* sums) {
  group_sums<DVec2, 16>(rows, row_length, p, first, window, kernel, taps, sums);
}

#if defined(__x86_64__)
// The same operations in wider registers: every lane's arithmetic is unchanged (no fused multiply-add here).
[[gnu::target("avx2")]] void group_sums_avx2(const double* rows, std::size_t row_length, std::size_t p,
                                             std::size_t first, const double* window, const double* kernel,
                                             std::size_t taps, double* sums) {
  group_sums<DVec4, 16>(rows, row_length, p, first, window, kernel, taps, sums);
}

[[gnu::target("avx512f")]] void group_sums_avx512(const double* rows, std::size_t row_length, std::size_t p,
                                                  std::size_t first, const double* window, const double* kernel,
                                                  std::size_t taps, double* sums) {
  group_sums<DVec8, 32>(rows, row_length, p, first, window, kernel, taps, sums);
}
#endif

struct GroupKernel {
  void (*sums)(const double*, std::size_t, std::size_t, std::size_t, const double*, const double*, std::size_t,
               double*);
  std::size_t outputs;
};

GroupKernel group_kernel_here() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) return {group_sums_avx512, 32};
  if (__builtin_cpu_supports("avx2")) return {group_sums_avx2, 16};
#endif
  return {group_sums_sse, 16};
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

// Window times kernel at the taps of one output position, remembered by the position's fractional part. The
// distances t - j of the plain computation equal frac + (j0 - j) as real numbers (frac = t - j0 is exact), so
// both round to the same double and give the very same taps.
class SincTaps {
 public:
  struct Taps {
    std::vector<double> window;
    std::vector<double> kernel;
    double weight = 0;  // window times kernel summed over every tap, in order
  };

  SincTaps(std::int64_t half_width, double cutoff)
      : half_width_(half_width), cutoff_(cutoff), count_(static_cast<std::size_t>(2 * half_width + 1)) {}

  std::size_t count() const { return count_; }

  // Tap m lies at distance frac + half_width - m.
  const Taps& at(double frac) {
    const auto key = std::bit_cast<std::uint64_t>(frac);
    if (const auto it = known_.find(key); it != known_.end()) return it->second;
    // A rate whose ratio to 24 kHz has a large denominator visits many positions: past the bound, the
    // positions not yet seen are computed each time.
    if (known_.size() * count_ >= kMaxCachedTaps) return fill(scratch_, frac);
    return fill(known_[key], frac);
  }

 private:
  const Taps& fill(Taps& taps, double frac) const {
    constexpr double kPi = std::numbers::pi;
    const auto width = static_cast<double>(half_width_);
    taps.window.resize(count_);
    taps.kernel.resize(count_);
    taps.weight = 0;
    for (std::size_t m = 0; m < count_; ++m) {
      const double d = frac + static_cast<double>(half_width_ - static_cast<std::int64_t>(m));
      const double w = 0.42 + 0.5 * std::cos(kPi * d / width) + 0.08 * std::cos(2.0 * kPi * d / width);
      const double s = d == 0 ? cutoff_ : std::sin(kPi * cutoff_ * d) / (kPi * d);
      taps.window[m] = w;
      taps.kernel[m] = s;
      taps.weight += w * s;
    }
    return taps;
  }

  std::int64_t half_width_;
  double cutoff_;
  std::size_t count_;
  std::unordered_map<std::uint64_t, Taps> known_;  // nodes stay put: references live through later inserts
  Taps scratch_;
};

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
  const double rho = static_cast<double>(source_rate) / static_cast<double>(kTargetRate);
  // Downsampling widens the kernel and lowers its cutoff below the new Nyquist rate.
  std::int64_t half_width = 32;
  double cutoff = 0.9;
  if (rho > 1) {
    half_width = static_cast<std::int64_t>(std::ceil(32.0 * rho));
    cutoff = 0.9 / rho;
  }
  SincTaps taps(half_width, cutoff);
  const auto last = static_cast<std::int64_t>(n) - 1;
  std::size_t count = static_cast<std::size_t>(static_cast<std::uint64_t>(n) * kTargetRate / source_rate);
  count = std::min(std::max<std::size_t>(count, 1), max_values);
  std::vector<float> y(count);

  // Output i sits at t = i * rho, computed as the plain sum computes it.
  struct Position {
    std::int64_t j0;
    double frac;
  };
  const auto position = [rho](std::size_t i) {
    const double t = static_cast<double>(i) * rho;
    const auto j0 = static_cast<std::int64_t>(std::floor(t));
    return Position{j0, t - static_cast<double>(j0)};
  };
  // One output by the plain sum, over the taps that lie inside the signal.
  const auto one = [&](std::size_t i) {
    const auto [j0, frac] = position(i);
    const SincTaps::Taps& tap = taps.at(frac);
    const std::int64_t first = j0 - half_width;
    double sum = 0;
    double weight = 0;
    for (std::int64_t j = std::max<std::int64_t>(first, 0), end = std::min(j0 + half_width, last); j <= end; ++j) {
      const auto m = static_cast<std::size_t>(j - first);
      sum += static_cast<double>(x[static_cast<std::size_t>(j)]) * tap.window[m] * tap.kernel[m];
      weight += tap.window[m] * tap.kernel[m];
    }
    y[i] = weight == 0 ? 0.0f : static_cast<float>(sum / weight);
  };

  // With rho = p / q in lowest terms, output i + q lies p inputs after output i and nearly always at the same
  // fractional part (rounding moves it now and then). A group of such outputs shares its taps and goes through one
  // vector pass in which each lane adds its own products in order of the taps, as the plain sum does.
  static const GroupKernel kernel = group_kernel_here();
  const std::size_t size = kernel.outputs;
  const std::uint32_t common = std::gcd(source_rate, static_cast<std::uint32_t>(kTargetRate));
  const std::size_t p = source_rate / common;
  const std::size_t q = kTargetRate / common;
  if (count / q < size) {
    for (std::size_t i = 0; i < count; ++i) one(i);
    return y;
  }
  // The input as p interleaved rows: row s holds x[s], x[s + p], x[s + 2p], ... so that the outputs of a group
  // find their values for one tap side by side. Filled a tile of columns at a time, so that the input read and
  // the rows written both stay in the cache.
  const std::size_t row_length = (n + p - 1) / p;
  const std::unique_ptr<double[]> rows(new double[p * row_length]);  // every value read is written first
  const std::size_t tile = std::max<std::size_t>(8192 / p, 16);
  for (std::size_t from = 0; from < row_length; from += tile) {
    const std::size_t to = std::min(from + tile, row_length);
    for (std::size_t s = 0; s < p; ++s) {
      double* row = rows.get() + s * row_length;
      for (std::size_t c = from, k = s + from * p; c < to && k < n; ++c, k += p) row[c] = x[k];
    }
  }
  // The taps of the group's middle output serve all of it; an output whose position rounding moved elsewhere is
  // then computed on its own.
  const auto group = [&](std::size_t i) {
    const std::size_t middle = size / 2;
    const auto [jm, frac] = position(i + middle * q);
    const std::int64_t j0 = jm - static_cast<std::int64_t>(middle * p);
    const std::int64_t first = j0 - half_width;
    if (first < 0 || j0 + static_cast<std::int64_t>((size - 1) * p) + half_width > last) return false;
    const SincTaps::Taps& tap = taps.at(frac);
    const double weight = tap.weight;  // the taps may be overwritten by the outputs computed on their own
    double sums[kMaxGroup];
    kernel.sums(rows.get(), row_length, p, static_cast<std::size_t>(first), tap.window.data(), tap.kernel.data(),
                taps.count(), sums);
    for (std::size_t b = 0; b < size; ++b) {
      const std::size_t at = i + b * q;
      const auto [jb, fb] = position(at);
      if (jb == j0 + static_cast<std::int64_t>(b * p) &&
          std::bit_cast<std::uint64_t>(fb) == std::bit_cast<std::uint64_t>(frac)) {
        y[at] = weight == 0 ? 0.0f : static_cast<float>(sums[b] / weight);
      } else {
        one(at);
      }
    }
    return true;
  };
  // Block by block, every phase in turn: the groups of one block read neighbouring columns of every row.
  for (std::size_t start = 0; start < count; start += size * q) {
    for (std::size_t phase = 0; phase < q && start + phase < count; ++phase) {
      const std::size_t i = start + phase;
      if (i + (size - 1) * q >= count || !group(i)) {
        for (std::size_t at = i; at < count && at < i + size * q; at += q) one(at);
      }
    }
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
