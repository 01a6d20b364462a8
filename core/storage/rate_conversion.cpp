#include "core/storage/rate_conversion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <numeric>
#include <utility>

#include "core/storage/sinc_taps.hpp"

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
// The inputs one run of groups reads at most, as doubles in the cache.
constexpr std::size_t kRunInputs = 16384;
using DVec2 = double __attribute__((vector_size(16)));
using DVec4 = double __attribute__((vector_size(32)));
using DVec8 = double __attribute__((vector_size(64)));

Vec load(const float* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The sums of one group of outputs: lane b adds (x * window) * kernel of its own input values, tap by tap in order,
// exactly as the plain sum does. Input b of tap m is rows[row * row_length + column + b], where row and column
// follow first + m.
template <class V, std::size_t Group>
[[gnu::always_inline]] inline void group_sums(const double* __restrict rows, std::size_t row_length, std::size_t p,
                                              std::size_t first, const double* __restrict window,
                                              const double* __restrict kernel, std::size_t taps,
                                              double* __restrict sums) {
  constexpr std::size_t kLanesOf = sizeof(V) / sizeof(double);
  constexpr std::size_t kVectors = Group / kLanesOf;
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

GroupKernel group_kernel(SincLanes lanes) {
  switch (lanes) {
#if defined(__x86_64__)
    case SincLanes::eight: return {group_sums_avx512, 32};
    case SincLanes::four: return {group_sums_avx2, 16};
#endif
    default: return {group_sums_sse, 16};
  }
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

std::vector<SincLanes> sinc_lanes_here() {
  std::vector<SincLanes> lanes{SincLanes::two};
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) lanes.push_back(SincLanes::four);
  if (__builtin_cpu_supports("avx512f")) lanes.push_back(SincLanes::eight);
#endif
  return lanes;
}

std::vector<float> resample_sinc(std::span<const float> x, std::uint32_t source_rate, std::size_t max_values) {
  static const SincLanes widest = sinc_lanes_here().back();
  return resample_sinc(x, source_rate, max_values, widest);
}

std::vector<float> resample_sinc(std::span<const float> x, std::uint32_t source_rate, std::size_t max_values,
                                 SincLanes lanes) {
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
  SincTaps taps(source_rate, half_width, cutoff);
  const auto last = static_cast<std::int64_t>(n) - 1;
  std::size_t count = static_cast<std::size_t>(static_cast<std::uint64_t>(n) * kTargetRate / source_rate);
  count = std::min(std::max<std::size_t>(count, 1), max_values);
  std::vector<float> y(count);

  // Output i sits at t = i * rho, computed as the plain sum computes it.
  struct Position {
    std::int64_t j0 = 0;
    double frac = 0;
  };
  const auto position = [rho](std::size_t i) {
    const double t = static_cast<double>(i) * rho;
    const auto j0 = static_cast<std::int64_t>(std::floor(t));
    return Position{j0, t - static_cast<double>(j0)};
  };
  // One output by the plain sum, over the taps that lie inside the signal.
  const auto one = [&](std::size_t i) {
    const auto [j0, frac] = position(i);
    const PositionTaps& tap = taps.at(frac);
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
  const GroupKernel kernel = group_kernel(lanes);
  const std::size_t size = kernel.outputs;
  const std::uint32_t common = std::gcd(source_rate, static_cast<std::uint32_t>(kTargetRate));
  const std::size_t p = source_rate / common;
  const std::size_t q = kTargetRate / common;
  if (count / q < size) {
    for (std::size_t i = 0; i < count; ++i) one(i);
    return y;
  }
  // A run of blocks at a time, the input it reads as p interleaved rows: row s holds x[from + s], x[from + s + p],
  // ... so that the outputs of a group find their values for one tap side by side. A run's rows stay in the cache
  // (the rows of a whole recording would not), and its neighbour copies the few inputs both read again.
  const std::size_t block = size * q;
  const std::size_t run_blocks = std::max<std::size_t>(kRunInputs / (size * p), 1);
  const auto margin = static_cast<std::int64_t>(half_width) + static_cast<std::int64_t>(p) + 1;
  const std::size_t most_row_length = (run_blocks * size * p + 2 * static_cast<std::size_t>(margin) + 2) / p + 2;
  const std::unique_ptr<double[]> rows(new double[p * most_row_length]);  // every value read is written first
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::size_t row_length = 0;
  const auto fill_rows = [&](std::size_t start, std::size_t end) {
    from = std::max<std::int64_t>(position(start).j0 - margin, 0);
    to = std::min(position(end - 1).j0 + margin + 1, last + 1);
    row_length = static_cast<std::size_t>(to - from) / p + 1;
    // Read in order, written to p places at once: p cache lines, where p passes would read every line p times.
    const auto inputs = static_cast<std::size_t>(to - from);
    const std::size_t whole = inputs / p;
    const float* src = x.data() + from;
    for (std::size_t column = 0; column < whole; ++column, src += p) {
      double* dst = rows.get() + column;
      for (std::size_t s = 0; s < p; ++s, dst += row_length) *dst = src[s];
    }
    for (std::size_t s = 0; s < inputs - whole * p; ++s) rows[s * row_length + whole] = src[s];
  };
  // One vector pass with the taps of the group's middle output, then one with those of each output it did not
  // match (rounding moved it to another position), as long as the group's inputs lie in the run's rows. A pass
  // costs about what one output alone costs.
  const auto group = [&](std::size_t i) {
    Position at[kMaxGroup];
    for (std::size_t b = 0; b < size; ++b) at[b] = position(i + b * q);
    std::uint32_t pending = size == 32 ? ~std::uint32_t{0} : (std::uint32_t{1} << size) - 1;
    for (std::size_t reference = size / 2; pending != 0;
         reference = static_cast<std::size_t>(std::countr_zero(pending))) {
      const std::int64_t j0 = at[reference].j0 - static_cast<std::int64_t>(reference * p);
      const double frac = at[reference].frac;
      const std::int64_t first = j0 - half_width;
      if (first < from || j0 + static_cast<std::int64_t>((size - 1) * p) + half_width >= to) break;
      const PositionTaps& tap = taps.at(frac);
      double sums[kMaxGroup];
      kernel.sums(rows.get(), row_length, p, static_cast<std::size_t>(first - from), tap.window.data(),
                  tap.kernel.data(), taps.count(), sums);
      for (std::size_t b = 0; b < size; ++b) {
        if ((pending >> b & 1) != 0 && at[b].j0 == j0 + static_cast<std::int64_t>(b * p) &&
            std::bit_cast<std::uint64_t>(at[b].frac) == std::bit_cast<std::uint64_t>(frac)) {
          y[i + b * q] = tap.weight == 0 ? 0.0f : static_cast<float>(sums[b] / tap.weight);
          pending &= ~(std::uint32_t{1} << b);
        }
      }
    }
    for (std::size_t b = 0; b < size; ++b) {
      if ((pending >> b & 1) != 0) one(i + b * q);
    }
  };
  // Block by block, every phase in turn: the groups of one block read neighbouring columns of every row.
  for (std::size_t run = 0; run < count; run += run_blocks * block) {
    const std::size_t run_end = std::min(run + run_blocks * block, count);
    fill_rows(run, run_end);
    for (std::size_t start = run; start < run_end; start += block) {
      for (std::size_t phase = 0; phase < q && start + phase < count; ++phase) {
        const std::size_t i = start + phase;
        if (i + (size - 1) * q < count) {
          group(i);
        } else {
          for (std::size_t at = i; at < count; at += q) one(at);
        }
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
