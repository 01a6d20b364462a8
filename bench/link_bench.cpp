// Round trips through the real link and I/O thread against the virtual pedal.
// Each figure is the median per exchange and its ratio to the USB floor: one
// 64-byte report per millisecond each way. Beside them, what the I/O thread
// costs while the editor drags a knob.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "bench/thread_cpu.hpp"
#include "core/link/link.hpp"
#include "core/sim/virtual_hid.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace link = vorlane::link;

struct NullSink final : vorlane::EventSink {
  void emit(std::string_view, vorlane::Json) override {}
};

struct Rig {
  explicit Rig(bool pacing) : pedal({.pacing = pacing}) {
    const auto before = vorlane::bench::thread_ids();
    (void)hid.connect(std::nullopt);
    io_threads = vorlane::bench::new_threads(before, vorlane::bench::thread_ids());
  }
  vorlane::sim::VirtualPedal pedal;
  NullSink sink;
  link::HidState hid{[this]() -> vorlane::Result<std::unique_ptr<link::HidLibrary>> {
                       return vorlane::sim::virtual_hid_library(pedal, nullptr);
                     },
                     sink};
  std::set<long> io_threads;  // the link's I/O thread, started by connect
};

void report(benchmark::State& state, std::vector<double>& seconds, double floor_seconds) {
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.empty() ? 0 : seconds[seconds.size() / 2];
  state.counters["median_ms"] = median * 1e3;
  if (floor_seconds > 0) state.counters["floor_ratio"] = median / floor_seconds;
}

// One request of `type` with a one-report payload; `batch` of them back to back form one sample.
void run(benchmark::State& state, bool pacing, uint8_t type, int batch, double floor_seconds) {
  Rig rig(pacing);
  const link::Bytes payload{0};
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) {
      auto reply = rig.hid.request(type, payload, 3s);
      if (!reply) {
        state.SkipWithError(reply.error().c_str());
        return;
      }
    }
    samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  report(state, samples, floor_seconds);
}

void BM_EchoRoundTripUnpaced(benchmark::State& state) { run(state, false, link::type::kEcho, 1, 0); }
void BM_EchoRoundTripPaced(benchmark::State& state) { run(state, true, link::type::kEcho, 1, 0.002); }
// PRESET_READ: one report out, five in.
void BM_PresetReadShapeX128Paced(benchmark::State& state) { run(state, true, link::type::kPresetRead, 128, 0.768); }

// A knob dragged in the editor: one PARAM_SET of one pair every 1/60 s for 5 s, with the scope and telemetry
// streams on as after every connect. The I/O thread's CPU time meanwhile, as a share of one core (goal: 5 % or
// less), and how often it was put on a CPU per second.
void BM_ParamDrag60HzPaced(benchmark::State& state) {
  constexpr auto kFrame = std::chrono::microseconds(16'667);
  constexpr int kFrames = 300;
  Rig rig(true);
  if (rig.io_threads.size() != 1) return state.SkipWithError("cannot tell the I/O thread");
  const long io = *rig.io_threads.begin();
  for (const uint8_t stream : {0, 2}) {
    const link::Bytes subscribe{stream, 1, 0};
    if (auto done = rig.hid.request(link::type::kStreamSubscribe, subscribe, 3s); !done) {
      return state.SkipWithError(done.error().c_str());
    }
  }
  for (auto _ : state) {
    const auto cpu_before = vorlane::bench::thread_cpu(io);
    const auto start = Clock::now();
    for (int i = 0; i < kFrames; ++i) {
      std::this_thread::sleep_until(start + i * kFrame);
      const link::Bytes set{1, 17, 0, static_cast<uint8_t>(i)};  // the filter cutoff
      if (auto done = rig.hid.request(link::type::kParamSet, set, 3s); !done) {
        return state.SkipWithError(done.error().c_str());
      }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto cpu_after = vorlane::bench::thread_cpu(io);
    state.counters["io_cpu_percent"] =
        100 * std::chrono::duration<double>(cpu_after.time - cpu_before.time).count() / seconds;
    state.counters["io_runs_per_s"] = static_cast<double>(cpu_after.runs - cpu_before.runs) / seconds;
  }
}

BENCHMARK(BM_EchoRoundTripUnpaced)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_EchoRoundTripPaced)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PresetReadShapeX128Paced)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ParamDrag60HzPaced)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
