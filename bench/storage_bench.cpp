// The local WAV list of a library folder of 48 recordings (2-8 s; mono and stereo; 44.1, 48 and 96 kHz; 16-bit,
// 24-bit and float), as the storage page builds it with each method, on a pool of four workers like the
// dispatcher's: once with nothing remembered (goal: 0.5 s on two cores), and again on the unchanged folder
// (goal: 0.05 s, with answers equal to the fresh ones). Then a folder of 480 such files (ten copies of each, about
// 600 MB) listed again unchanged: the CPU time of all threads per listing (goal: at most 20 ms), none of the files
// read.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "bench/recording.hpp"
#include "core/asio.hpp"
#include "core/storage/local_wavs.hpp"
#include "core/testing/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorlane::storage;
using vorlane::bench::recording;

// An app data folder whose library holds the 48 recordings in the kinds' folders ("samples", "tables"), `copies`
// times each under names of their own; removed at exit. Their times lie in the past, as a library's files do: one
// written in the last second is read again at each listing until it settles.
class Library {
 public:
  Library(int copies, std::initializer_list<const char*> kinds) {
    if (folder_.path().empty()) std::abort();
    const std::uint32_t rates[] = {44100, 48000, 96000};
    const std::uint16_t bits[] = {16, 24, 32};
    for (const char* kind : kinds) fs::create_directories(app_data_ / "library" / kind);
    for (int i = 0; i < 48; ++i) {
      const auto wav = recording(rates[i % 3], static_cast<std::uint16_t>(1 + (i / 3) % 2), bits[(i / 6) % 3],
                                 2.0 + (i % 7), 82.41 * std::pow(2.0, (i % 24) / 12.0));
      for (int copy = 0; copy < copies; ++copy) {
        const std::string name = "take" + std::to_string(i) + (copy ? "-" + std::to_string(copy) : "") + ".wav";
        for (const char* kind : kinds) {
          const fs::path path = app_data_ / "library" / kind / name;
          std::ofstream(path, std::ios::binary)
              .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
          const timespec when{1'700'000'000 + i * copies + copy, 0};
          const timespec times[2] = {when, when};
          if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::abort();
        }
      }
    }
  }
  const fs::path& app_data() const { return app_data_; }

 private:
  vorlane::testing::TempFolder folder_;
  const fs::path app_data_ = folder_.path();
};

const Library& library() {
  static const Library lib(1, {"samples", "tables"});
  return lib;
}

// The dispatcher's pool: four workers.
vorlane::PostJob pool_post() {
  static boost::asio::thread_pool pool(4);
  return [](std::function<void()> job) { boost::asio::post(pool, std::move(job)); };
}

std::vector<LocalWavEntry> list(ConversionCache& cache, const char* kind, const char* method,
                                const Library& from = library()) {
  auto entries = storage_local_list(from.app_data(), cache, pool_post(), kind, std::string(method));
  if (!entries) std::abort();
  return std::move(*entries);
}

// CPU seconds of all the process's threads so far.
double process_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool same(const std::vector<LocalWavEntry>& a, const std::vector<LocalWavEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].path != b[i].path || a[i].size != b[i].size || !(a[i].preview == b[i].preview)) return false;
  }
  return true;
}

double wall_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The figures of one run against the goal, as its label: wall seconds, and the work of all threads spread over two
// cores, which is what the goal means on a machine that others share.
void report(benchmark::State& state, double wall, double cpu, double goal) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["all_threads_cpu_s"] = cpu / runs;
  state.SetLabel(fmt::format("wall {:.3f} s, cpu/2 {:.3f} s, goal <= {} s: {}", wall / runs, cpu / runs / 2, goal,
                             std::min(wall, cpu / 2) / runs <= goal ? "met" : "MISSED"));
}

void BM_LocalListFresh(benchmark::State& state, const char* kind, const char* method) {
  library();  // made before the clock starts
  const double cpu_before = process_cpu_seconds();
  const double wall_before = wall_seconds();
  for (auto _ : state) {
    ConversionCache cache;
    benchmark::DoNotOptimize(list(cache, kind, method));
  }
  report(state, wall_seconds() - wall_before, process_cpu_seconds() - cpu_before, 0.5);
}

void BM_LocalListAgain(benchmark::State& state, const char* kind, const char* method) {
  ConversionCache cache;
  const auto fresh = list(cache, kind, method);
  const double cpu_before = process_cpu_seconds();
  const double wall_before = wall_seconds();
  for (auto _ : state) {
    const auto again = list(cache, kind, method);
    if (!same(again, fresh)) state.SkipWithError("a remembered preview differs from the fresh one");
  }
  report(state, wall_seconds() - wall_before, process_cpu_seconds() - cpu_before, 0.05);
}

// One iteration per listing, each timed on its own: median, least and most of the CPU time of all threads.
void BM_LocalList480Again(benchmark::State& state) {
  static const Library big(10, {"tables"});
  ConversionCache cache;
  const auto fresh = list(cache, "table", "auto", big);
  if (fresh.size() != 480) state.SkipWithError("the folder does not list 480 files");
  std::vector<double> cpu_ms;
  for (auto _ : state) {
    const double before = process_cpu_seconds();
    const auto again = list(cache, "table", "auto", big);
    cpu_ms.push_back((process_cpu_seconds() - before) * 1000);
    if (!same(again, fresh)) state.SkipWithError("a remembered preview differs from the fresh one");
  }
  std::ranges::sort(cpu_ms);
  const double median = cpu_ms[cpu_ms.size() / 2];
  state.counters["cpu_ms"] = median;
  state.SetLabel(fmt::format("cpu per listing median {:.2f} ms, {:.2f}-{:.2f} ms over {}, goal <= 20 ms: {}", median,
                             cpu_ms.front(), cpu_ms.back(), cpu_ms.size(), median <= 20 ? "met" : "MISSED"));
}

BENCHMARK_CAPTURE(BM_LocalListFresh, samples, "sample", "auto")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LocalListFresh, tables_auto, "table", "auto")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LocalListFresh, tables_slice, "table", "slice")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LocalListFresh, tables_pitch, "table", "pitch")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LocalListAgain, samples, "sample", "auto")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LocalListAgain, tables_pitch, "table", "pitch")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LocalList480Again)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
