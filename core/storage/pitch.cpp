#include "core/storage/pitch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorlane::storage {

namespace {

constexpr std::ptrdiff_t kBlock = 960;
constexpr std::uint32_t kBlockEnd = kBlock;
constexpr double kEnergyFloor = 0.001;
// The bank padded to whole vectors of four, or of sixteen; the padding resonators have no pole and no gain and stay
// silent.
constexpr std::size_t kLanesBy4 = (kSemitones + 3) / 4 * 4;
constexpr std::size_t kLanesBy16 = (kSemitones + 15) / 16 * 16;

// The firmware computes its coefficients with these exact roundings; the detector's answers depend on them.
void tune(Pdct& d, float fs) {
  constexpr double kPi = std::numbers::pi;
  for (std::size_t k = 0; k < kSemitones; ++k) {
    const float f = semitone_frequency(static_cast<int>(k));
    const double omega = 2.0 * kPi * static_cast<double>(f);
    const auto damping =
        static_cast<float>(static_cast<double>(static_cast<float>(omega * 0.028879128396511078)) / kPi);
    const float q = damping / fs;
    const auto r = static_cast<float>(std::exp(-static_cast<double>(q)));
    const float theta = static_cast<float>(omega) / fs;
    d.poles[k] = {static_cast<float>(static_cast<double>(r) * std::cos(static_cast<double>(theta))),
                  static_cast<float>(static_cast<double>(r) * std::sin(static_cast<double>(theta)))};
    d.gains[k] = static_cast<float>((1.0 - static_cast<double>(r * r)) / static_cast<double>(r) / std::sqrt(2.0));
  }
}

// The bank as separate arrays so that one sample updates four resonators per vector instruction, or sixteen where
// the processor has AVX-512 (each resonator's arithmetic is the same; the divisions set the pace).
struct Bank {
  alignas(64) float pole_re[kLanesBy16]{};
  alignas(64) float pole_im[kLanesBy16]{};
  alignas(64) float gain[kLanesBy16]{};
  alignas(64) float re[kLanesBy16]{};
  alignas(64) float im[kLanesBy16]{};
  alignas(64) float energy[kLanesBy16]{};

  explicit Bank(const Pdct& d) {
    for (std::size_t k = 0; k < kSemitones; ++k) {
      pole_re[k] = d.poles[k].re;
      pole_im[k] = d.poles[k].im;
      gain[k] = d.gains[k];
    }
  }

  template <std::size_t Count>
  [[gnu::always_inline]] void step(float x) {
    for (std::size_t k = 0; k < Count; ++k) {
      const float zr = re[k];
      const float zi = im[k];
      const float nr = (pole_re[k] * zr - pole_im[k] * zi) + gain[k] * x;
      const float ni = pole_re[k] * zi + pole_im[k] * zr;
      re[k] = nr;
      im[k] = ni;
      energy[k] += (nr * nr + ni * ni) / 960.0f;
    }
  }

  void end_block(std::array<float, kSemitones>& hist) {
    for (std::size_t k = 0; k < kSemitones; ++k) {
      if (static_cast<double>(energy[k]) > kEnergyFloor) hist[k] += energy[k];
    }
    std::fill(std::begin(energy), std::end(energy), 0.0f);
  }

  void store(Pdct& d) const {
    for (std::size_t k = 0; k < kSemitones; ++k) {
      d.states[k] = {re[k], im[k]};
      d.energy[k] = energy[k];
    }
  }
};

template <std::size_t Count>
[[gnu::always_inline]] inline void hear_block(Bank& bank, Pdct& d, const float* block) {
  for (std::ptrdiff_t i = 0; i < kBlock; ++i) {
    bank.step<Count>(block[i]);
    if (d.count == kBlockEnd) {
      bank.end_block(d.hist);
      d.count = 0;
    }
    ++d.count;
  }
}

void hear_block_sse(Bank& bank, Pdct& d, const float* block) { hear_block<kLanesBy4>(bank, d, block); }

#if defined(__x86_64__)
[[gnu::target("avx512f")]] void hear_block_avx512(Bank& bank, Pdct& d, const float* block) {
  hear_block<kLanesBy16>(bank, d, block);
}
#endif

using HearBlock = void (*)(Bank&, Pdct&, const float*);

HearBlock hear_block_here() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f")) return hear_block_avx512;
#endif
  return hear_block_sse;
}

}  // namespace

float semitone_frequency(int k) { return static_cast<float>(440.0 * std::pow(2.0, (k - 30) / 12.0)); }

float Pdct::get_f0() const {
  std::size_t best = 0;
  float best_value = std::max(hist[0], 0.0f);
  for (std::size_t k = 1; k < kSemitones; ++k) {
    if (hist[k] > best_value) {
      best_value = hist[k];
      best = k;
    }
  }
  if (best > 12 && hist[best - 12] > 0.5f * best_value) best -= 12;
  return semitone_frequency(static_cast<int>(best));
}

Pdct analyze_like_firmware(float fs, std::span<const std::int16_t> samples, std::ptrdiff_t last_index) {
  Pdct d;
  tune(d, fs);
  Bank bank(d);

  // The last block must end before the last index, so the samples after the last whole block are not heard,
  // and a block end falls on every 960th sample after the first 961.
  const std::ptrdiff_t last = std::min(last_index, std::ssize(samples) - 1);
  static const HearBlock hear = hear_block_here();
  float block[kBlock];
  for (std::ptrdiff_t offset = 0; offset < last - kBlock; offset += kBlock) {
    for (std::ptrdiff_t i = 0; i < kBlock; ++i) block[i] = static_cast<float>(samples[offset + i]) / 32768.0f;
    hear(bank, d, block);
  }
  bank.store(d);
  return d;
}

}  // namespace vorlane::storage
