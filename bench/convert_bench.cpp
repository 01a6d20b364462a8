// Conversion speed as seconds of audio converted per second of one core ("x_realtime"), per input rate, for the
// sample path and the Pitch table method. Goal: at least 500x real time at every rate.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <time.h>

#include <vector>

#include "bench/recording.hpp"
#include "core/storage/convert.hpp"

namespace {

using vorlane::storage::convert_for_sample;
using vorlane::storage::convert_for_table;
using vorlane::storage::TableMethod;

constexpr double kGoal = 500;

double thread_cpu_seconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A plucked G string: `seconds` of it at `rate`, stereo 24-bit (which every path converts).
template <class Convert>
void run(benchmark::State& state, std::uint32_t rate, double seconds, Convert convert) {
  const auto wav = vorlane::bench::recording(rate, 2, 24, seconds, 196.0);
  const double cpu_before = thread_cpu_seconds();
  for (auto _ : state) {
    auto result = convert(wav);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(result->wav.data());
  }
  const double x_realtime = seconds * static_cast<double>(state.iterations()) / (thread_cpu_seconds() - cpu_before);
  state.counters["x_realtime"] = x_realtime;
  state.SetLabel(
      fmt::format("{:.0f}x, goal >= {:.0f}x: {}", x_realtime, kGoal, x_realtime >= kGoal ? "met" : "MISSED"));
}

// The longest input a sample slot keeps at 44.1 and 48 kHz (344064 frames); the same length of time elsewhere.
void SamplePath(benchmark::State& state, std::uint32_t rate) {
  run(state, rate, 344064.0 / 48000, [](const auto& w) { return convert_for_sample(w); });
}

void PitchTable(benchmark::State& state, std::uint32_t rate) {
  run(state, rate, 5, [](const auto& w) { return convert_for_table(w, TableMethod::Pitch); });
}

}  // namespace

BENCHMARK_CAPTURE(SamplePath, 32k, 32000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 44k1, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 48k, 48000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 88k2, 88200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 96k, 96000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 22k05, 22050)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 16k, 16000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SamplePath, 192k, 192000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PitchTable, 32k, 32000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PitchTable, 44k1, 44100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PitchTable, 48k, 48000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PitchTable, 88k2, 88200)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PitchTable, 96k, 96000)->Unit(benchmark::kMillisecond);
