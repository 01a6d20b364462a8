/*
 * Builds the file in memory: a 44-byte header, then interleaved frames, with put16 and put32
 * laying down the header's integers low byte first. The frame count is fixed before anything is
 * written, because the header states the data size ahead of the samples. Equal arguments give
 * equal bytes, since the noise is seeded from them.
 */
#pragma once
// Recordings for the benchmarks: a decaying plucked tone with a little noise, as a whole WAV file.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace vorlane::bench {

inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}

// 16-bit or 24-bit PCM, or 32-bit float, at `hz` with five harmonics.
inline std::vector<std::uint8_t> recording(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits,
                                           double seconds, double hz) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  const std::uint16_t width = bits / 8;
  const std::uint16_t format = bits == 32 ? 3 : 1;
  std::vector<std::uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: 4 bytes of WAVE, 24 of the fmt chunk and 8 of the data chunk's
  // header, then the samples.
  put32(b, static_cast<std::uint32_t>(36 + frames * channels * width));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, format);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * width);
  put16(b, static_cast<std::uint16_t>(channels * width));
  put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, static_cast<std::uint32_t>(frames * channels * width));
  std::mt19937 random(static_cast<std::uint32_t>(rate + channels + bits));
  std::normal_distribution<double> noise(0, 0.005);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (int h = 1; h <= 5; ++h) v += std::sin(2 * std::numbers::pi * hz * h * t) / h;
    // The weights 1 + 1/2 + 1/3 + 1/4 + 1/5 add up to about 2.283, so the tone stays below 0.914
    // and leaves room for the noise; no later step clamps the value.
    v = 0.4 * v * std::exp(-t / 2) + noise(random);
    for (std::uint16_t c = 0; c < channels; ++c) {
      if (format == 3) {
        const float f = static_cast<float>(v);
        std::uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        b.insert(b.end(), raw, raw + 4);
      } else {
        const auto s = static_cast<std::int32_t>(std::lround(v * ((1 << (bits - 1)) - 1)));
        // Low byte first: at 24 bits, 0.5 becomes 4194304 and is stored as 00 00 40.
        for (std::uint16_t k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(s >> (8 * k)));
      }
    }
  }
  return b;
}

}  // namespace vorlane::bench
