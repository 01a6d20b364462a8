/*
 * Finds the drive's disk in the output of ioreg on every call and keeps no state of its own. The
 * BSD name found there is the key for both later steps: looking up the mount path and ejecting. No
 * drive gives an empty answer, not an error.
 */
#include "core/storage/macos_drive.hpp"

#include <fmt/format.h>

#include "core/storage/ioreg_listing.hpp"
#include "core/storage/mount_table.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

MacDrive::MacDrive(ProgramRunner run) : run_(std::move(run)) {}

Result<std::optional<std::string>> MacDrive::find_vorlane_msc_bsd() {
  const std::string args[] = {"-r", "-c", "IOUSBHostDevice", "-l"};
  const auto listing = run_("ioreg", args);
  if (!listing) return fail("ioreg failed: " + listing.error());
  return find_drive_bsd_name(listing->out);
}

Result<std::optional<MscStatus>> MacDrive::msc_status() {
  auto bsd = find_vorlane_msc_bsd();
  if (!bsd) return fail(bsd.error());
  if (!*bsd) return std::nullopt;
  const auto table = run_("mount", {});
  if (!table) return fail("mount failed: " + table.error());
  auto mount = find_mount_path(table->out, **bsd);
  // Present but not mounted counts as no drive here.
  if (!mount) return std::nullopt;
  return MscStatus{std::move(**bsd), std::filesystem::path(std::move(*mount))};
}

Result<std::optional<std::string>> MacDrive::msc_eject() {
  auto bsd = find_vorlane_msc_bsd();
  // Passes on both the error and the empty answer unchanged.
  if (!bsd || !*bsd) return bsd;
  const std::string args[] = {"eject", **bsd};
  const auto ejected = run_("diskutil", args);
  if (!ejected) return fail("diskutil failed: " + ejected.error());
  if (ejected->exit_code != 0) {
    return fail(fmt::format("eject failed ({}): {}", **bsd, trim_white_space(lossy_utf8(ejected->err))));
  }
  return bsd;
}

}  // namespace vorlane::storage
