#pragma once
// One update image as the firmware lists show it: its name, size and whether the pedal would take it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/json.hpp"

namespace vorlane::firmware {

struct FwEntry {
  std::string file_name;  // lossy UTF-8
  std::string path;       // lossy UTF-8
  std::uint64_t size = 0;
  bool valid = false;
  std::string detail;  // the description, or why it is not valid
};

void to_json(Json& j, const FwEntry& entry);

// Reads and checks the image at `path` with its sidecar. An AppleDouble name is never valid: such a file in the
// drive's Firmware folder would be found by the bootloader's "*.bin" search before the real image.
FwEntry fw_entry(const std::filesystem::path& path);

}  // namespace vorlane::firmware
