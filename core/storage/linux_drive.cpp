/*
 * Each call here starts from the USB ids, finds the disk under sys_root_ and, where mounts matter,
 * matches its device numbers and those of its partitions against the mount table. Nothing is kept
 * between calls, so a drive plugged in or pulled out shows up at the next one. An absent drive is
 * an empty answer, not an error. Ejecting uses the same lookup to build a list of udisksctl runs.
 */
#include "core/storage/linux_drive.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/storage/mountinfo.hpp"
#include "core/storage/sysfs_usb_disk.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

struct DiskMount {
  // Points into the UsbDisk given to mounts_of, so that disk must outlive the list.
  const BlockNode* node;  // the disk itself or the partition that is mounted
  std::string mount_point;
};

bool is_node(const BlockNode& node, const MountInfoEntry& entry) {
  return node.major == entry.major && node.minor == entry.minor;
}

// The mounts of the whole disk and its partitions, in the order of the table; bind mounts of a subfolder left out.
Result<std::vector<DiskMount>> mounts_of(const UsbDisk& disk, const fs::path& proc_root) {
  std::ifstream in(proc_root / "self" / "mountinfo", std::ios::binary);
  if (!in) return fail("mountinfo failed: " + os_error_text(errno));
  std::ostringstream text;
  // Files under /proc report no useful size, so the table is read as a stream to its end.
  text << in.rdbuf();
  std::vector<DiskMount> mounts;
  for (MountInfoEntry& entry : parse_mountinfo(text.str())) {
    if (entry.root != "/") continue;
    const BlockNode* node = is_node(disk.disk, entry) ? &disk.disk : nullptr;
    for (const BlockNode& part : disk.partitions) {
      if (is_node(part, entry)) node = &part;
    }
    if (node != nullptr) mounts.push_back({node, std::move(entry.mount_point)});
  }
  return mounts;
}

}  // namespace

LinuxDrive::LinuxDrive(fs::path sys_root, fs::path proc_root, ProgramRunner run)
    : sys_root_(std::move(sys_root)), proc_root_(std::move(proc_root)), run_(std::move(run)) {}

Result<std::optional<MscStatus>> LinuxDrive::msc_status() {
  const auto disk = find_usb_disk(sys_root_, kDriveVendorId, kDriveProductId);
  if (!disk) return std::nullopt;
  auto mounts = mounts_of(*disk, proc_root_);
  if (!mounts) return fail(mounts.error());
  // A disk that is present but not mounted answers like an absent one; disk_name still gives its
  // name.
  if (mounts->empty()) return std::nullopt;
  return MscStatus{disk->disk.name, fs::path(std::move(mounts->front().mount_point))};
}

Result<std::optional<std::string>> LinuxDrive::disk_name() {
  auto disk = find_usb_disk(sys_root_, kDriveVendorId, kDriveProductId);
  if (!disk) return std::nullopt;
  return std::move(disk->disk.name);
}

Result<std::optional<std::string>> LinuxDrive::msc_eject() {
  const auto disk = find_usb_disk(sys_root_, kDriveVendorId, kDriveProductId);
  if (!disk) return std::nullopt;
  const auto mounts = mounts_of(*disk, proc_root_);
  if (!mounts) return fail(mounts.error());

  // Each mounted volume first, then the whole device; no password prompt, which nobody could answer.
  std::vector<std::vector<std::string>> steps;
  for (const DiskMount& mount : *mounts) {
    std::vector<std::string> step = {"unmount", "--no-user-interaction", "-b", "/dev/" + mount.node->name};
    // A volume mounted at two places gives the same arguments twice, and only one unmount is kept:
    // sdb1 at /a and /b gives one step, then the power-off of sdb.
    if (std::ranges::find(steps, step) == steps.end()) steps.push_back(std::move(step));
  }
  steps.push_back({"power-off", "--no-user-interaction", "-b", "/dev/" + disk->disk.name});
  for (const auto& args : steps) {
    const auto done = run_("udisksctl", args);
    if (!done) return fail("udisksctl failed: " + done.error());
    // The first failing step ends the eject, so the device is not powered off while a volume could
    // not be unmounted; volumes already unmounted stay so.
    if (done->exit_code != 0) {
      return fail(fmt::format("eject failed ({}): {}", disk->disk.name, trim_white_space(lossy_utf8(done->err))));
    }
  }
  return disk->disk.name;
}

}  // namespace vorlane::storage
