#pragma once
// The library folder and the file-naming operations that every Part saving into it shares.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane::library {

// The "library" folder inside the application data folder, created with its missing parents.
// `app_data_dir` is the folder as the OS services resolve it, or their error text.
// Errors: "app data dir: {}", "create library dir failed: {}".
Result<std::filesystem::path> library_dir(const Result<std::filesystem::path>& app_data_dir);

// The canonical path of a file the interface names that must lie inside the library folder (compared by whole
// components after links are resolved, so a link that leads out of the library is refused too). Errors:
// "library dir: {}", "source not found: {}", "file must be inside the library folder".
Result<std::filesystem::path> library_source(const Result<std::filesystem::path>& app_data_dir, std::string_view path);

// A file-name stem from a preset name: white space trimmed, every character but A-Z, a-z, 0-9, "-", "_" and "!"
// replaced by one "_", "preset" when nothing is left. It never holds a dot, a slash or a space.
std::string sanitize_file_name(std::string_view name);

// Writes `bytes` under the first free name of "stem.ext", "stem (1).ext", "stem (2).ext", ... in `folder`, which
// is not created, and gives the file's path. A name that is taken, even by something that appears while the
// file is written, is never replaced. Error: "write failed: {}".
Result<std::filesystem::path> save_unique(const std::filesystem::path& folder, std::string_view stem,
                                          std::string_view extension, std::span<const std::uint8_t> bytes);

// save_unique into the user's Downloads folder, which is not created. `downloads_dir` is HOME joined with
// "Downloads" as the OS services give it, or their error text ("HOME not set"), which is passed on.
Result<std::filesystem::path> save_to_downloads(const Result<std::filesystem::path>& downloads_dir,
                                                std::string_view stem, std::string_view extension,
                                                std::span<const std::uint8_t> bytes);

}  // namespace vorlane::library
