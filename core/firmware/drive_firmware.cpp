/*
 * Manages the update images on the mounted drive: finds or makes the folder that holds them, lists
 * them, replaces them with one image from the library, or removes them. Status, install and clear
 * all resolve the folder through storage_fw_dir and take the images from list_fw_bins, so they
 * agree on what counts as an image. No state is kept between calls, so each call looks at the
 * drive anew.
 */
#include "core/firmware/drive_firmware.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fmt/format.h>

#include "core/file_bytes.hpp"
#include "core/firmware/image.hpp"
#include "core/firmware/image_files.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/library/library.hpp"
#include "core/storage/apple_double.hpp"
#include "core/storage/drive_files.hpp"
#include "core/text.hpp"

namespace vorlane::firmware {

namespace fs = std::filesystem;

namespace {

Status remove_file(const fs::path& path) {
  // unlink removes a link itself, not the file it points to. A path that is already gone is an
  // error here (ENOENT), unlike with std::filesystem::remove.
  if (::unlink(path.c_str()) != 0) return fail(os_error_text(errno));
  return {};
}

}  // namespace

Result<fs::path> storage_fw_dir(storage::Drive& drive) {
  const auto root = storage::vorlane_mount_root(drive);
  if (!root) return root;
  // An existing folder keeps its own spelling: "FIRMWARE" is used as it stands and nothing is
  // created.
  if (auto found = storage::find_child_dir_ci(*root, "Firmware")) return *found;
  fs::path dir = *root / "Firmware";
  std::error_code ec;
  // Only the one level: a mount root that vanished since it was looked up must not come back as a plain folder
  // on the computer's own disk.
  fs::create_directory(dir, ec);
  if (ec) return fail("mkdir Firmware failed: " + os_error_text(ec));
  return dir;
}

Result<std::vector<FwEntry>> storage_fw_status(storage::Drive& drive) {
  const auto dir = storage_fw_dir(drive);
  if (!dir) return fail(dir.error());
  const auto bins = list_fw_bins(*dir);
  if (!bins) return fail(bins.error());
  std::vector<FwEntry> entries;
  for (const fs::path& path : *bins) entries.push_back(fw_entry(path));
  return entries;
}

Result<std::string> storage_fw_install(const Result<fs::path>& app_data_dir, storage::Drive& drive, EventSink& events,
                                       std::string_view path) {
  const auto source = library::library_source(app_data_dir, path);
  if (!source) return fail(source.error());
  const auto bytes = read_file_bytes(*source, kImageFileLimit);
  if (!bytes) return fail("read failed: " + bytes.error());
  // Not const: a verified sidecar adds its note below. Any other result that is not an error
  // leaves the description as it is.
  auto description = validate_fw_bin(*bytes);
  if (!description) return fail(description.error());
  const auto sidecar = fw_sidecar_sha256(*source, *bytes);
  if (!sidecar) return fail(sidecar.error());
  if (*sidecar == SidecarCheck::verified) *description += ", sha256 OK ✓";

  // The drive is touched only from here on, since storage_fw_dir may already create the folder.
  const auto dir = storage_fw_dir(drive);
  if (!dir) return fail(dir.error());
  const auto old_bins = list_fw_bins(*dir);
  if (!old_bins) return fail(old_bins.error());
  // The list includes AppleDouble names such as "._OLD.bin", so those go here together with the
  // real images.
  for (const fs::path& old : *old_bins) {
    if (const Status removed = remove_file(old); !removed) return fail("remove old bin failed: " + removed.error());
  }
  // Takes the AppleDouble files that are not in the list above because they lack the bin
  // extension, such as "._notes.txt".
  storage::remove_apple_doubles(*dir);
  // The name comes from the path library_source gave, so an image chosen through a link is stored
  // under its real name.
  const std::string name = source->has_filename() ? path_text(source->filename()) : "firmware.bin";
  const Status written = storage::write_verify_with_progress(drive, events, *dir / name, *bytes);
  if (!written) return fail(written.error());
  // Once more, for any AppleDouble file that appeared during the write.
  storage::remove_apple_doubles(*dir);
  return fmt::format("{} — {}, verified ✓", name, *description);
}

Result<std::vector<std::string>> storage_fw_clear(storage::Drive& drive) {
  const auto dir = storage_fw_dir(drive);
  if (!dir) return fail(dir.error());
  const auto bins = list_fw_bins(*dir);
  if (!bins) return fail(bins.error());
  std::vector<std::string> removed;
  for (const fs::path& path : *bins) {
    if (const Status gone = remove_file(path); !gone) return fail("remove failed: " + gone.error());
    removed.push_back(path_text(path.filename()));
  }
  storage::remove_apple_doubles(*dir);
  return removed;
}

}  // namespace vorlane::firmware
