// Conversion speed as seconds of audio converted per second of one core ("x_realtime").

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/recording.hpp"
#include "core/storage/convert.hpp"

namespace {

using vorlane::storage::convert_for_sample;
using vorlane::storage::convert_for_table;
using vorlane::storage::TableMethod;

// A plucked G string.
std::vector<std::uint8_t> recording(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, double seconds) {
  return vorlane::bench::recording(rate, channels, bits, seconds, 196.0);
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
