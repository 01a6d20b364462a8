// Presets and the screen through the command table, the real link and its I/O thread, against the virtual pedal
// paced like USB full speed (one 64-byte report per millisecond each way). Each figure is the median time and
// its ratio to that floor. The screen is also copied with every core busy with other work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/cpu_hog.hpp"
#include "core/commands.hpp"
#include "core/sim/virtual_hid.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace link = vorlane::link;
namespace commands = vorlane::commands;

struct NullSink final : vorlane::EventSink {
  void emit(std::string_view, vorlane::Json) override {}
};

struct Rig {
  Rig() { connected = hid.connect(std::nullopt); }
  vorlane::sim::VirtualPedal pedal;  // paced
  NullSink sink;
  link::HidState hid{[this]() -> vorlane::Result<std::unique_ptr<link::HidLibrary>> {
                       return vorlane::sim::virtual_hid_library(pedal, nullptr);
                     },
                     sink};
  commands::Context context{hid, sink, {}};
  vorlane::Status connected;
};

void report(benchmark::State& state, std::vector<double> seconds, double floor_seconds, double goal) {
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.empty() ? 0 : seconds[seconds.size() / 2];
  state.counters["median_s"] = median;
  state.counters["floor_ratio"] = median / floor_seconds;
  state.counters["goal_ratio"] = goal;
}

// Runs `name` with `args` from the table, as the dispatcher would, and stops the benchmark on an error.
bool run(benchmark::State& state, Rig& rig, const commands::Command& command, const vorlane::Json& args) {
  auto answer = command.run(rig.context, args);
  if (!answer) state.SkipWithError(answer.error().c_str());
  return answer.has_value();
}

// 128 reads of one report out and five in each: 0.768 s at the floor; goal 1.25 x.
void BM_PresetRead128Slots(benchmark::State& state) {
  Rig rig;
  if (!rig.connected) return state.SkipWithError(rig.connected.error().c_str());
  const commands::Command& read = *commands::find_command("preset_read");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int slot = 0; slot < 128; ++slot) {
      if (!run(state, rig, read, {{"slot", slot}})) return;
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  report(state, samples, 0.768, 1.25);
  state.counters["reports_lost"] = static_cast<double>(rig.pedal.reports_lost());
}

// One report out, 565 in: 0.565 s at the floor; goal 1.2 x, with no report lost by the host's input buffer.
void BM_ScreenCapture(benchmark::State& state) {
  Rig rig;
  if (!rig.connected) return state.SkipWithError(rig.connected.error().c_str());
  const commands::Command& capture = *commands::find_command("screen_capture");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!run(state, rig, capture, vorlane::Json::object())) return;
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  report(state, samples, 0.565, 1.2);
  state.counters["reports_lost"] = static_cast<double>(rig.pedal.reports_lost());
}

// 50 captures while a busy loop runs on every core at normal priority, as beside a browser or a build: goal none
// failed and no report lost, at the same ratio to the floor as on a quiet machine.
void BM_ScreenCaptureUnderCpuHog(benchmark::State& state) {
  Rig rig;
  if (!rig.connected) return state.SkipWithError(rig.connected.error().c_str());
  const commands::Command& capture = *commands::find_command("screen_capture");
  const vorlane::bench::CpuHog hog;
  std::vector<double> samples;
  int failed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (auto answer = capture.run(rig.context, vorlane::Json::object()); !answer) {
      if (failed++ == 0) state.SetLabel("first failure: " + answer.error());
      continue;
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  report(state, samples, 0.565, 1.2);
  state.counters["failed"] = failed;
  state.counters["reports_lost"] = static_cast<double>(rig.pedal.reports_lost());
}

BENCHMARK(BM_PresetRead128Slots)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScreenCapture)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ScreenCaptureUnderCpuHog)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
