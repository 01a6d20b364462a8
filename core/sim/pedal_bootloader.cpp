/*
 * Finds, checks and consumes one image, returning the current version at the first lookup, read or
 * check that fails. The bytes are in memory before the file is deleted, because the kind of image
 * is read from them afterwards.
 */
#include "core/sim/pedal_bootloader.hpp"

#include <system_error>

#include "core/file_bytes.hpp"
#include "core/firmware/image.hpp"
#include "core/firmware/image_files.hpp"
#include "core/storage/drive_files.hpp"

namespace vorlane::sim {

namespace fs = std::filesystem;

namespace {

FirmwareVersion next_patch(FirmwareVersion v) {
  // A field that wraps to 0 carries into the next: 1.255.255 becomes 2.0.0.
  if (++v.patch == 0 && ++v.minor == 0) ++v.major;
  return v;
}

}  // namespace

FirmwareVersion run_bootloader(const fs::path& drive_folder, FirmwareVersion current) {
  const auto folder = storage::find_child_dir_ci(drive_folder, "Firmware");
  if (!folder) return current;
  const auto bins = firmware::list_fw_bins(*folder);
  if (!bins || bins->empty()) return current;
  const fs::path& image = bins->front();
  const auto bytes = read_file_bytes(image, firmware::kImageFileLimit);
  if (!bytes || !firmware::validate_fw_bin(*bytes)) return current;
  std::error_code ec;
  fs::remove(image, ec);
  const bool firmware_image = ((*bytes)[4] >> 4) == 0xF;
  return firmware_image ? next_patch(current) : current;
}

}  // namespace vorlane::sim
