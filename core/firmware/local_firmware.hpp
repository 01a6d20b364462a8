#pragma once
// The library's "firmware" folder: images kept on the computer until one is installed on the drive.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/firmware/fw_entry.hpp"
#include "core/result.hpp"

namespace vorlane::firmware {

inline constexpr std::string_view kLocalFolderName = "firmware";

// In every operation, `app_data_dir` is the application data folder as the OS services resolve it, or their
// error text; the library folder is resolved from it anew (library::library_dir, whose errors are passed on).

// library/firmware, created with its parents. Error: "create firmware dir failed: {}".
Result<std::filesystem::path> local_fw_dir(const Result<std::filesystem::path>& app_data_dir);

// The images of the local folder, AppleDouble files left out, by file name.
Result<std::vector<FwEntry>> storage_fw_local_list(const Result<std::filesystem::path>& app_data_dir);

// Shows the local folder through `reveal` (os::reveal_folder) and gives its path. Error: "open failed: {}".
Result<std::string> storage_fw_local_reveal(const Result<std::filesystem::path>& app_data_dir,
                                            const std::function<Status(const std::filesystem::path&)>& reveal);

}  // namespace vorlane::firmware
