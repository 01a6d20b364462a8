// The history's costs, through the command table against the paced virtual pedal and a store in a temporary
// folder: a preset_write with its restore point against the preset_read and preset_write it adds up to,
// measured in the same run, and the listing and size of a store of 100,000 restore points. Each figure is printed
// beside its goal.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "core/commands.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/history/history_store.hpp"
#include "core/history/journal.hpp"
#include "core/link/device_commands.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/temp_folder.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
namespace link = vorlane::link;
namespace commands = vorlane::commands;
namespace history = vorlane::history;

struct NullSink final : vorlane::EventSink {
  void emit(std::string_view, vorlane::Json) override {}
};

struct Rig {
  Rig() { connected = hid.connect(std::nullopt); }
  vorlane::testing::TempFolder home;
  vorlane::sim::VirtualPedal pedal;  // paced
  NullSink sink;
  link::HidState hid{[this]() -> vorlane::Result<std::unique_ptr<link::HidLibrary>> {
                       return vorlane::sim::virtual_hid_library(pedal, nullptr);
                     },
                     sink};
  commands::Context context{
      hid, sink, {[this]() -> vorlane::Result<fs::path> { return home.path() / "app-data"; }, {}, {}}};
  vorlane::Status connected;
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0 : samples[samples.size() / 2];
}

// Every write brings a new image, as an edit saved to its slot does; the two ways take turns, so a busy moment
// of the machine falls on both alike. Goal: the restore point costs at most a tenth more.
void BM_PresetWriteWithItsRestorePoint(benchmark::State& state) {
  Rig rig;
  if (!rig.connected) return state.SkipWithError(rig.connected.error().c_str());
  const commands::Command& write = *commands::find_command("preset_write");
  std::vector<double> kept;
  std::vector<double> plain;
  int n = 0;
  for (auto _ : state) {
    std::vector<std::uint8_t> image(256, static_cast<std::uint8_t>(n++));
    image[0] = static_cast<std::uint8_t>(n >> 8);
    auto start = Clock::now();
    if (auto written = write.run(rig.context, {{"slot", 3}, {"vps", image}}); !written) {
      return state.SkipWithError(written.error().c_str());
    }
    kept.push_back(seconds_since(start));
    image[1] ^= 0xFF;
    start = Clock::now();
    const auto read = link::preset_read(rig.hid, 4);
    const auto written = read ? link::preset_write(rig.hid, 4, image) : vorlane::Status(vorlane::fail(read.error()));
    if (!written) return state.SkipWithError(written.error().c_str());
    plain.push_back(seconds_since(start));
  }
  state.counters["kept_ms"] = median(kept) * 1e3;
  state.counters["read_write_ms"] = median(plain) * 1e3;
  state.counters["ratio"] = median(kept) / median(plain);
  state.counters["goal_ratio"] = 1.1;
}

// 100,000 restore points of 128 slots and 64 library files, their images drawn from 4,000 sounds (a set moved
// back and forth, restores, the same presets in several places), written as the store writes them.
struct BigStore {
  static constexpr int kEntries = 100'000;
  static constexpr int kSounds = 4'000;

  BigStore() {
    const history::HistoryFolder folder{home.path() / "app-data" / "history"};
    fs::create_directories(folder.images());
    std::vector<std::string> hashes;
    for (int s = 0; s < kSounds; ++s) {
      std::vector<std::uint8_t> image(256);
      for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((s * 31 + i * 7) ^ (s >> 3));
      hashes.push_back(vorlane::firmware::sha256_hex(image));
      std::ofstream(folder.images() / hashes.back(), std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::ofstream journal(folder.journal(), std::ios::binary);
    const std::uint64_t start_ms = 1'798'761'600'000;  // 2027-01-01
    for (int e = 0; e < kEntries; ++e) {
      const bool file = e % 3 == 2;
      const std::string target = file ? fmt::format("file:PRESET_{:02}.vps", e % 64) : fmt::format("slot:{}", e % 128);
      const std::string op = e % 5 == 0 ? fmt::format("restore_all:20270101_{:06}:ab12", e / 128)
                                        : fmt::format("preset_write:{}:{:08x}", start_ms + e * 1000, e * 2654435761u);
      journal << history::journal_line({start_ms + e * 1000ull, target, file ? "library_overwrite" : "preset_write",
                                        hashes[(e * 7) % kSounds], hashes[(e * 7 + 1) % kSounds], op});
    }
    size = history::store_size(folder);
    struct stat st {};
    for (const auto& f : fs::recursive_directory_iterator(folder.root)) {
      if (::stat(f.path().c_str(), &st) == 0) disk_bytes += static_cast<std::uint64_t>(st.st_blocks) * 512;
    }
  }

  vorlane::testing::TempFolder home;
  history::StoreSize size;
  std::uint64_t disk_bytes = 0;
};

void BM_HistoryListOf100000(benchmark::State& state, const char* target) {
  const BigStore store;
  NullSink sink;
  link::HidState hid{[]() -> vorlane::Result<std::unique_ptr<link::HidLibrary>> { return vorlane::fail("none"); },
                     sink};
  commands::Context context{
      hid, sink, {[&]() -> vorlane::Result<fs::path> { return store.home.path() / "app-data"; }, {}, {}}};
  const commands::Command& list = *commands::find_command("history_list");
  std::vector<double> samples;
  size_t listed = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto answer = list.run(context, {{"target", target ? vorlane::Json(target) : vorlane::Json(nullptr)}});
    if (!answer) return state.SkipWithError(answer.error().c_str());
    samples.push_back(seconds_since(start));
    listed = answer->size();
  }
  state.counters["median_s"] = median(samples);
  state.counters["goal_s"] = 0.3;
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["store_MB"] = static_cast<double>(store.size.journal + store.size.images) / 1e6;
  state.counters["on_disk_MB"] = static_cast<double>(store.disk_bytes) / 1e6;
  state.counters["goal_MB"] = 40;
}

BENCHMARK(BM_PresetWriteWithItsRestorePoint)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK_CAPTURE(BM_HistoryListOf100000, everything, nullptr)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_HistoryListOf100000, one_slot, "slot:5")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
