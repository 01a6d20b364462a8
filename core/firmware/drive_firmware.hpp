#pragma once
// The drive's "Firmware" folder. An image left there is a scheduled update: the bootloader installs the ".bin" it
// finds once the pedal next starts from its power supply alone, so removing the images cancels it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/events.hpp"
#include "core/firmware/fw_entry.hpp"
#include "core/result.hpp"
#include "core/storage/drive.hpp"

namespace vorlane::firmware {

// The drive's Firmware folder, whatever the case of its name; "Firmware" is created in the mount root when
// there is none. Errors: the mount root's, "mkdir Firmware failed: {}".
Result<std::filesystem::path> storage_fw_dir(storage::Drive& drive);

// The images in the drive's Firmware folder, by path; AppleDouble files are shown, never valid.
Result<std::vector<FwEntry>> storage_fw_status(storage::Drive& drive);

// Places the image at `path`, which must lie inside the library folder, as the only image on the drive, and
// gives "{name} — {description}, verified ✓". Every check, the sidecar's included, comes before the drive
// changes; the write emits "storage://progress" to `events`. `app_data_dir` as in local_firmware.hpp. Errors:
// "library dir: {}", "source not found: {}", "file must be inside the library folder", "read failed: {}",
// the image's and the sidecar's, the Firmware folder's, "read dir failed: {}", "remove old bin failed: {}", and
// those of storage::write_verify_with_progress.
Result<std::string> storage_fw_install(const Result<std::filesystem::path>& app_data_dir, storage::Drive& drive,
                                       EventSink& events, std::string_view path);

// Removes every image from the drive's Firmware folder and gives their names, in path order.
// Errors: the Firmware folder's, "read dir failed: {}", "remove failed: {}".
Result<std::vector<std::string>> storage_fw_clear(storage::Drive& drive);

}  // namespace vorlane::firmware
