// The preset library listed as the LIBRARY page asks for it (library_list, then its JSON), at 1,000 and at 10,000
// files: the time should grow with the count and no faster (the 10,000 files' time per thousand near the 1,000
// files').

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/library/preset_library.hpp"
#include "core/testing/temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vorlane::library;

// An app data folder whose library holds `count` named presets with times of their own; removed at exit.
class PresetFolder {
 public:
  explicit PresetFolder(int count) {
    if (folder_.path().empty()) std::abort();
    const fs::path library = folder_.path() / "library";
    fs::create_directories(library);
    Image image{};
    for (int i = 0; i < count; ++i) {
      image[i % 180] = static_cast<std::uint8_t>(i);
      const Image named = with_name(image, fmt::format("Sound {}", i));
      const fs::path path = library / fmt::format("sound-{:05}.vps", i);
      std::ofstream(path, std::ios::binary)
          .write(reinterpret_cast<const char*>(named.data()), static_cast<std::streamsize>(named.size()));
      const timespec when{1'700'000'000 + (i * 7919) % count, 0};
      const timespec times[2] = {when, when};
      if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) std::abort();
    }
  }
  const fs::path& app_data() const { return folder_.path(); }

 private:
  vorlane::testing::TempFolder folder_;
};

const PresetFolder& folder_of(int count) {
  static std::map<int, std::unique_ptr<PresetFolder>> made;
  auto& folder = made[count];
  if (!folder) folder = std::make_unique<PresetFolder>(count);
  return *folder;
}

// The CPU time of the calling thread, in ms: what a listing costs whatever else the machine runs.
double thread_cpu_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// "median ms (least-most)" of the runs.
std::string summary(std::vector<double> ms) {
  std::ranges::sort(ms);
  return fmt::format("{:.1f} ms ({:.1f}-{:.1f})", ms[ms.size() / 2], ms.front(), ms.back());
}

// Per run, wall and CPU time: median, least and most, and the CPU median per thousand files.
void BM_LibraryList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const PresetFolder& folder = folder_of(count);
  std::vector<double> wall_ms;
  std::vector<double> cpu_ms;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    const double cpu_begun = thread_cpu_ms();
    const auto entries = library_list(folder.app_data());
    if (!entries || entries->size() != static_cast<std::size_t>(count)) state.SkipWithError("not every file listed");
    benchmark::DoNotOptimize(vorlane::Json(entries.value()).dump());
    cpu_ms.push_back(thread_cpu_ms() - cpu_begun);
    wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
  }
  std::ranges::sort(cpu_ms);
  const double median = cpu_ms[cpu_ms.size() / 2];
  state.counters["cpu_ms"] = median;
  state.SetLabel(fmt::format("wall {}, cpu {} over {}; cpu {:.2f} ms per 1000 files", summary(wall_ms), summary(cpu_ms),
                             cpu_ms.size(), median * 1000 / count));
}

BENCHMARK(BM_LibraryList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace
