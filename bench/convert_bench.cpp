// Conversion speed as seconds of audio converted per second of one core ("x_realtime").

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "core/storage/convert.hpp"

namespace {

using vorlane::storage::convert_for_sample;
using vorlane::storage::convert_for_table;
using vorlane::storage::TableMethod;

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}

// A plucked-string-like tone with some noise, as integer PCM of 16 or 24 bits.
std::vector<std::uint8_t> recording(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  const std::uint16_t width = bits / 8;
  std::vector<std::uint8_t> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(b, static_cast<std::uint32_t>(36 + frames * channels * width));
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 1);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * channels * width);
  put16(b, static_cast<std::uint16_t>(channels * width));
  put16(b, bits);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, static_cast<std::uint32_t>(frames * channels * width));
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 0.01);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(2 * std::numbers::pi * 196.0 * h * t) / h;
    v = 0.4 * v * std::exp(-t / 3) + noise(random);
    for (std::uint16_t c = 0; c < channels; ++c) {
      const auto s = static_cast<std::int32_t>(std::lround(v * ((1 << (bits - 1)) - 1)));
      for (std::uint16_t k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(s >> (8 * k)));
    }
  }
  return b;
}

template <class Convert>
void run(benchmark::State& state, const std::vector<std::uint8_t>& wav, double seconds, Convert convert) {
  for (auto _ : state) {
    auto result = convert(wav);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(result->wav.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The longest input a sample slot keeps: 344064 frames at 48 kHz.
void SamplePath48kMono16(benchmark::State& state) {
  const double seconds = 344064.0 / 48000;
  run(state, recording(48000, 1, 16, seconds), seconds, [](const auto& w) { return convert_for_sample(w); });
}

void SamplePath44kStereo24(benchmark::State& state) {
  const double seconds = 344064.0 / 44100;
  run(state, recording(44100, 2, 24, seconds), seconds, [](const auto& w) { return convert_for_sample(w); });
}

void SamplePath32kResampled(benchmark::State& state) {
  const double seconds = 5;
  run(state, recording(32000, 1, 16, seconds), seconds, [](const auto& w) { return convert_for_sample(w); });
}

// A hi-res source: its ratio to 24 kHz is whole, so every output shares one set of taps.
void SamplePath96kResampled(benchmark::State& state) {
  const double seconds = 5;
  run(state, recording(96000, 2, 24, seconds), seconds, [](const auto& w) { return convert_for_sample(w); });
}

void PitchTable48kMono16(benchmark::State& state) {
  const double seconds = 5;
  run(state, recording(48000, 1, 16, seconds), seconds,
      [](const auto& w) { return convert_for_table(w, TableMethod::Pitch); });
}

}  // namespace

BENCHMARK(SamplePath48kMono16)->Unit(benchmark::kMillisecond);
BENCHMARK(SamplePath44kStereo24)->Unit(benchmark::kMillisecond);
BENCHMARK(SamplePath32kResampled)->Unit(benchmark::kMillisecond);
BENCHMARK(SamplePath96kResampled)->Unit(benchmark::kMillisecond);
BENCHMARK(PitchTable48kMono16)->Unit(benchmark::kMillisecond);
