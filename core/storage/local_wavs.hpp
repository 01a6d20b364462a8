#pragma once
// The library's "tables" and "samples" folders of WAV files, listed with a preview of how each would convert.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_bytes.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "core/storage/conversion_cache.hpp"
#include "core/work_sharing.hpp"

namespace vorlane::storage {

struct LocalWavEntry {
  std::string file_name;
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t modified_ms = 0;
  ConversionPreview preview;
};

void to_json(Json& j, const LocalWavEntry& entry);

// The library folder joined with "tables" or "samples", created with its parents. Errors: the library folder's,
// the kind error, "create {} dir failed: {}".
Result<std::filesystem::path> local_wav_dir(const Result<std::filesystem::path>& app_data_dir, std::string_view kind);

// How the list reads a whole file: read_file_bytes, or a test's stand-in that counts.
using ReadFileBytes =
    std::function<Result<std::vector<std::uint8_t>>(const std::filesystem::path& path, std::uint64_t limit)>;

// Every readable WAV file of the kind's folder (AppleDouble files left out) with its conversion preview, newest
// first. A file whose version `cache` knows with the same method is not read; any other is read through `read`,
// and converted unless `cache` has seen its bytes. The conversions run on the calling thread and on jobs handed
// to `post`.
Result<std::vector<LocalWavEntry>> storage_local_list(const Result<std::filesystem::path>& app_data_dir,
                                                      ConversionCache& cache, const PostJob& post,
                                                      std::string_view kind, const std::optional<std::string>& method,
                                                      const ReadFileBytes& read = read_file_bytes);

// Shows the kind's folder (created when missing) through `reveal`; gives its path. Error: "open failed: {}".
Result<std::string> storage_local_reveal(const Result<std::filesystem::path>& app_data_dir,
                                         const std::function<Status(const std::filesystem::path&)>& reveal,
                                         std::string_view kind);

}  // namespace vorlane::storage
