#pragma once
// Files dropped on a page in a browser arrive as their contents, not as paths. They are put into a staging
// folder under the application data folder, so that the one import command, which takes paths, serves the
// browser as it serves the window. Each drop gets a folder of its own ("group"), so a firmware image and its
// checksum file stay side by side under the names they had.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane {
class Bridge;
}

namespace vorlane::doors {

inline constexpr std::size_t kMaxUploadBytes = 12 * 1024 * 1024;

// A name the browser gave, made a plain file name: the last path component, valid UTF-8, no control
// characters, trimmed, at most 200 bytes with its extension kept, and never "", "." or "..".
std::string plain_file_name(std::string_view name);

struct StagedFile {
  std::filesystem::path path;
  std::string group;
};

// Stores `bytes` under plain_file_name(name) in the group's folder under `staging` (a new group when none is
// given), taking "stem (1).ext" and so on when the name is taken. A group must be one this staging folder made.
Result<StagedFile> stage_upload(const std::filesystem::path& staging, const std::optional<std::string>& group,
                                std::string_view name, std::span<const std::uint8_t> bytes);

// Removes groups last changed before `cutoff`: copies that earlier runs imported long ago.
void prune_staging(const std::filesystem::path& staging, std::filesystem::file_time_type cutoff);

// "bridge.upload" {name, bytes: base64 text, group: string or null} -> {path, group}. `staging_dir` gives the
// staging folder (not created).
void add_upload_op(Bridge& bridge, std::function<Result<std::filesystem::path>()> staging_dir);

}  // namespace vorlane::doors
