#pragma once
// The preset files of the library folder: list, save, overwrite, rename, delete, reveal, and a save to Downloads.
// These are the bodies of the library commands; the command table decodes their arguments and calls them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/library/preset.hpp"
#include "core/result.hpp"

namespace vorlane::library {

// One preset file as listed.
struct LibraryEntry {
  std::string file_name;  // lossy UTF-8
  std::string path;       // lossy UTF-8
  Image vps{};
  std::uint64_t modified_ms = 0;
};

void to_json(Json& j, const LibraryEntry& entry);

// The test for a file name the interface passes in: not empty, no leading ".", no "/" or "\", no "..", and
// ending in ".vps" in any ASCII case.
bool is_safe_library_file(std::string_view name);

// Called by overwrite, rename and delete once their checks have passed, just before they replace or remove a
// file, with the file and the image that takes its place (none: removed). An error stops the command with that
// text, the file untouched. The restore points of the history are made here.
using BeforeChange = std::function<Status(const std::filesystem::path& file, const std::optional<Image>& after)>;

// In every operation, `app_data_dir` is the application data folder as the OS services resolve it, or their
// error text; the library folder is resolved and created anew from it (library_dir).

// The preset files of the library folder, newest first. Files that are not presets are skipped.
// Error: "read library dir failed: {}".
Result<std::vector<LibraryEntry>> library_list(const Result<std::filesystem::path>& app_data_dir);

// Saves the image under a new file named after `name`; gives the new file's path.
Result<std::string> library_save(const Result<std::filesystem::path>& app_data_dir, std::span<const std::uint8_t> vps,
                                 std::string_view name);

// Replaces the content of an existing library file; gives its path. Errors: "bad file name: {}" (quoted form),
// "{} not found", "write failed: {}".
Result<std::string> library_overwrite(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                                      std::span<const std::uint8_t> vps, const BeforeChange& before_change = {});

// Saves the image (which already carries its new name) under a new file named after `name`, then removes the
// old file; gives the new path. Errors as overwrite, and "remove old failed: {}" (both files then stay).
Result<std::string> library_rename(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                                   std::span<const std::uint8_t> vps, std::string_view name,
                                   const BeforeChange& before_change = {});

// Errors: "bad file name: {}" (quoted form), "delete failed: {}" (a missing file too).
Status library_delete(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name,
                      const BeforeChange& before_change = {});

// Shows the library folder through `reveal` and gives its path. `reveal` is os::reveal_folder: it starts
// the file manager without waiting and fails with the OS error text. Error: "open failed: {}".
Result<std::string> library_reveal(const Result<std::filesystem::path>& app_data_dir,
                                   const std::function<Status(const std::filesystem::path&)>& reveal);

// Saves the image under a free name in Downloads (save_to_downloads); gives the path.
Result<std::string> save_vps(const Result<std::filesystem::path>& downloads_dir, std::span<const std::uint8_t> vps,
                             std::string_view name);

}  // namespace vorlane::library
