#pragma once
// The update images of a folder: what the bootloader would consider, and what the firmware lists show.

#include <filesystem>
#include <vector>

#include "core/result.hpp"

namespace vorlane::firmware {

// The regular files (after links) of `folder` whose extension is "bin" in any ASCII case, sorted by path.
// Entries that cannot be read are passed over. Error: "read dir failed: {}".
Result<std::vector<std::filesystem::path>> list_fw_bins(const std::filesystem::path& folder);

}  // namespace vorlane::firmware
