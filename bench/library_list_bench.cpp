// The preset library listed as the LIBRARY page asks for it (library_list, then its JSON), at 1,000 and at 10,000
// files: the time should grow with the count and no faster (the 10,000 files' time per thousand near the 1,000
// files').

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// Per run: median, least and most, and the median per thousand files.
void BM_LibraryList(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const PresetFolder& folder = folder_of(count);
  std::vector<double> ms;
  for (auto _ : state) {
    const auto begun = std::chrono::steady_clock::now();
    const auto entries = library_list(folder.app_data());
    if (!entries || entries->size() != static_cast<std::size_t>(count)) state.SkipWithError("not every file listed");
    benchmark::DoNotOptimize(vorlane::Json(entries.value()).dump());
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
  }
  std::ranges::sort(ms);
  const double median = ms[ms.size() / 2];
  state.counters["median_ms"] = median;
  state.SetLabel(fmt::format("median {:.1f} ms, {:.1f}-{:.1f} ms over {}; {:.2f} ms per 1000 files", median, ms.front(),
                             ms.back(), ms.size(), median * 1000 / count));
}

BENCHMARK(BM_LibraryList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace
