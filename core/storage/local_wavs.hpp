#pragma once
// The library's "tables" and "samples" folders of WAV files, listed with a preview of how each would convert.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Every readable WAV file of the kind's folder (AppleDouble files left out) with its conversion preview, newest
// first. The conversions run on the calling thread and on jobs handed to `post`; `cache` answers for files whose
// bytes it has seen with the same method.
Result<std::vector<LocalWavEntry>> storage_local_list(const Result<std::filesystem::path>& app_data_dir,
                                                      ConversionCache& cache, const PostJob& post,
                                                      std::string_view kind, const std::optional<std::string>& method);

// Shows the kind's folder (created when missing) through `reveal`; gives its path. Error: "open failed: {}".
Result<std::string> storage_local_reveal(const Result<std::filesystem::path>& app_data_dir,
                                         const std::function<Status(const std::filesystem::path&)>& reveal,
                                         std::string_view kind);

}  // namespace vorlane::storage
