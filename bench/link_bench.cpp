// Round trips through the real link and I/O thread against the virtual pedal.
// Each figure is the median per exchange and its ratio to the USB floor: one
// 64-byte report per millisecond each way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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
  explicit Rig(bool pacing) : pedal({.pacing = pacing}) { (void)hid.connect(std::nullopt); }
  vorlane::sim::VirtualPedal pedal;
  NullSink sink;
  link::HidState hid{[this]() -> vorlane::Result<std::unique_ptr<link::HidLibrary>> {
                       return vorlane::sim::virtual_hid_library(pedal, nullptr);
                     },
                     sink};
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

BENCHMARK(BM_EchoRoundTripUnpaced)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_EchoRoundTripPaced)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_PresetReadShapeX128Paced)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
