/*
 * Lists one library folder of WAV files, each with a preview of its conversion. The folder is
 * created if needed and its paths are collected; then every path is worked on separately, in
 * parallel, and the results are gathered and sorted. The cache is shared by all those jobs and
 * saves work twice: a known file version avoids the read, and known bytes avoid the conversion. A
 * single file that cannot be read drops out, while a bad argument or folder fails the whole call.
 */
#include "core/storage/local_wavs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "core/file_version.hpp"
#include "core/library/library.hpp"
#include "core/storage/apple_double.hpp"
#include "core/storage/convert.hpp"
#include "core/storage/storage_kind.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wav_file_name.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

// The float as the shortest decimal that reads back as it (146.832, not 146.83200073242188).
Json float_json(float value) {
  char text[32];
  // One byte is held back for the terminator that strtod needs.
  const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  return Json(std::strtod(text, nullptr));
}

std::vector<fs::path> wav_files_in(const fs::path& folder, std::error_code& ec) {
  std::vector<fs::path> files;
  fs::directory_iterator it(folder, ec);
  if (ec) return files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) {
      ec.clear();
      break;
    }
    // A type that cannot be read makes is_regular_file false, so the entry is passed over without
    // disturbing the folder's own ec. A folder named like a WAV file is left out here too.
    std::error_code type_ec;
    if (has_wav_extension(it->path()) && it->is_regular_file(type_ec) && !is_apple_double(it->path())) {
      files.push_back(it->path());
    }
  }
  return files;
}

// Timestamps move on in clock ticks, so a file written again within the tick of its version would keep it: a
// version is trusted only once it is older than any tick.
constexpr std::int64_t kSettledNs = 1'000'000'000;

// A file modified 0.4 s ago is not settled, one modified 1.5 s ago is. A time in the future stays
// unsettled until the clock has passed it by a second.
bool settled(const FileVersion& version) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return version.modified_ns < std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - kSettledNs;
}

// Runs on several threads at once with the same cache. None means that the file could not be
// examined or read.
std::optional<LocalWavEntry> list_one(const fs::path& path, ConversionCache& cache, const StorageKind& kind,
                                      TableMethod method, const ReadFileBytes& read) {
  const auto version = file_version(path);
  if (!version) return std::nullopt;  // an unreadable file is simply not offered
  LocalWavEntry entry{.file_name = lossy_utf8(path.filename().native()),
                      .path = path_text(path),
                      .size = version->size,
                      .modified_ms = version->modified_ms(),
                      .preview = {}};
  if (auto known = cache.find(*version, kind, method)) {
    entry.preview = std::move(*known);
    return entry;
  }
  const auto bytes = read(path, kWavFileLimit);
  if (!bytes) return std::nullopt;
  // The file may have changed since its version was taken, so the size shown is that of the bytes
  // the preview is made from.
  entry.size = bytes->size();
  entry.preview = cache.preview(*bytes, kind, method);
  // Only what was read is remembered for the version: a file changed while it was read gets read again.
  const auto after = file_version(path);
  // The entry is returned whatever this decides; when a check fails, the only cost is another read
  // at the next listing.
  if (after && *after == *version && after->size == bytes->size() && settled(*after)) {
    cache.remember(*version, kind, method, entry.preview);
  }
  return entry;
}

}  // namespace

// Flattens the preview into the entry's own object. A missing f0 is written as null, so the same
// keys are present for every file.
void to_json(Json& j, const LocalWavEntry& entry) {
  const ConversionPreview& p = entry.preview;
  j = Json{{"file_name", entry.file_name},
           {"path", entry.path},
           {"size", entry.size},
           {"modified_ms", entry.modified_ms},
           {"channels", p.channels},
           {"sample_rate", p.sample_rate},
           {"bits", p.bits},
           {"frames", p.frames},
           {"importable", p.importable},
           {"note", p.note},
           {"f0", p.f0 ? float_json(*p.f0) : Json(nullptr)},
           {"converted", p.converted}};
}

Result<fs::path> local_wav_dir(const Result<fs::path>& app_data_dir, std::string_view kind) {
  const auto known = storage_kind(kind);
  if (!known) return fail(known.error());
  const auto library = library::library_dir(app_data_dir);
  if (!library) return fail(library.error());
  fs::path dir = *library / known->local_folder;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail(fmt::format("create {} dir failed: {}", known->local_folder, os_error_text(ec)));
  return dir;
}

Result<std::vector<LocalWavEntry>> storage_local_list(const Result<fs::path>& app_data_dir, ConversionCache& cache,
                                                      const PostJob& post, std::string_view kind,
                                                      const std::optional<std::string>& method,
                                                      const ReadFileBytes& read) {
  // Kind and method are checked before local_wav_dir creates anything, so a wrong argument leaves
  // no new folder behind.
  const auto known = storage_kind(kind);
  if (!known) return fail(known.error());
  const auto table_method = parse_table_method(method.value_or("auto"));
  if (!table_method) return fail(table_method.error());
  const auto dir = local_wav_dir(app_data_dir, kind);
  if (!dir) return fail(dir.error());
  std::error_code ec;
  const std::vector<fs::path> files = wav_files_in(*dir, ec);
  if (ec) return fail("read dir failed: " + os_error_text(ec));

  // Each file converts on its own, so the conversions share out over the cores: on spare workers of the command
  // pool, which bounds how many whole files are in memory at once.
  std::vector<std::optional<LocalWavEntry>> listed(files.size());
  // Each job writes only its own element of listed, which already has its full size, so the slots
  // need no lock. The calling thread does a share, hence one helper fewer than cores: 8 cores ask
  // for 7. An unknown count is reported as 0; raising it to 1 first gives 0 helpers, where 0 - 1
  // would wrap to a huge unsigned number.
  share_work(
      files.size(), [&](std::size_t i) { listed[i] = list_one(files[i], cache, *known, *table_method, read); }, post,
      std::max(std::thread::hardware_concurrency(), 1u) - 1);

  std::vector<LocalWavEntry> entries;
  for (auto& entry : listed) {
    if (entry) entries.push_back(std::move(*entry));
  }
  // The slots follow the folder's order, and the stable sort keeps that order between files of
  // equal time.
  std::ranges::stable_sort(entries, std::ranges::greater(), &LocalWavEntry::modified_ms);
  return entries;
}

Result<std::string> storage_local_reveal(const Result<fs::path>& app_data_dir,
                                         const std::function<Status(const fs::path&)>& reveal, std::string_view kind) {
  const auto dir = local_wav_dir(app_data_dir, kind);
  if (!dir) return fail(dir.error());
  if (const Status shown = reveal(*dir); !shown) return fail("open failed: " + shown.error());
  return path_text(*dir);
}

}  // namespace vorlane::storage
