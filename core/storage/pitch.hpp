#pragma once
// The pedal firmware's pitch detector: 51 complex resonators on the semitones D#2..F6 (A4 = 440 Hz),
// energy gathered over blocks of 960 samples, the strongest semitone (an octave lower when that is
// more than half as strong) reported.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vorlane::storage {

inline constexpr std::size_t kSemitones = 51;

struct Complex32 {
  float re = 0;
  float im = 0;
};

struct Pdct {
  std::array<Complex32, kSemitones> poles{};
  std::array<Complex32, kSemitones> states{};
  std::array<float, kSemitones> gains{};
  std::array<float, kSemitones> energy{};
  std::uint32_t count = 0;
  std::array<float, kSemitones> hist{};

  // The detected frequency in Hz: always one of the 51 semitones, 77.78 Hz when nothing was heard.
  float get_f0() const;
};

// 440 * 2^((k - 30) / 12) Hz, rounded to float: k = 0 is 77.78 Hz, k = 50 is 1396.91 Hz.
float semitone_frequency(int k);

// The whole analysis of `samples` at rate `fs`; callers pass the number of samples minus one as
// `last_index` (an index past the buffer is treated as its last sample).
Pdct analyze_like_firmware(float fs, std::span<const std::int16_t> samples, std::ptrdiff_t last_index);

}  // namespace vorlane::storage
