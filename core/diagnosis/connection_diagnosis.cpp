/*
 * Gathers the facts behind a failed connection and turns them into JSON for the interface. The HID
 * list is read first, then the drive, and an error from either ends the diagnosis; the Linux facts
 * and the user id come last. Problems with single hidraw nodes do not end it but become part of
 * the result.
 */
#include "core/diagnosis/connection_diagnosis.hpp"

#include <unistd.h>

#include <system_error>

#include "core/diagnosis/hidraw_nodes.hpp"
#include "core/text.hpp"

namespace vorlane::diagnosis {

namespace fs = std::filesystem;

namespace {

// hidraw and udev are Linux's; elsewhere those facts stay empty.
#if defined(__APPLE__)
constexpr bool kLinux = false;
#else
constexpr bool kLinux = true;
#endif

// A status with a value supplies both the disk's name and its mount. Without one, the disk name
// alone tells a drive that is present but not mounted from no drive at all.
Result<std::optional<PedalDrive>> pedal_drive(storage::Drive& drive) {
  auto status = drive.msc_status();
  if (!status) return fail(status.error());
  if (*status) return PedalDrive{std::move((*status)->bsd), std::move((*status)->mount)};
  auto name = drive.disk_name();
  if (!name) return fail(name.error());
  if (!*name) return std::nullopt;
  return PedalDrive{std::move(**name), std::nullopt};
}

// udev reads a rule file of /etc instead of the one of the same name in /usr/lib; an empty one or a link to
// /dev/null there switches the package's rule off.
bool udev_rule_installed(const SystemRoots& roots) {
  std::error_code ec;
  const fs::path own = roots.etc / "udev" / "rules.d" / kUdevRuleFile;
  // symlink_status looks at the link itself, so even a dangling link counts as an override.
  if (fs::exists(fs::symlink_status(own, ec))) {
    // These calls follow the link, and /dev/null is no regular file. On failure file_size returns
    // the largest value, which would pass as above zero, so the error code is checked last.
    return fs::is_regular_file(own, ec) && fs::file_size(own, ec) > 0 && !ec;
  }
  return fs::is_regular_file(roots.usr_lib / "udev" / "rules.d" / kUdevRuleFile, ec);
}

}  // namespace

void to_json(Json& j, const ConnectionDiagnosis& d) {
  Json devices = Json::array();
  for (const ListedDevice& device : d.hid_devices) {
    devices.push_back(Json{{"product_id", device.product_id}, {"path", device.path}});
  }
  Json drive = nullptr;
  if (d.drive) {
    drive = Json{{"name", d.drive->name},
                 {"mounted", d.drive->mount.has_value()},
                 {"mount", d.drive->mount ? Json(path_text(*d.drive->mount)) : Json(nullptr)}};
  }
  Json nodes = Json::array();
  for (const NodeAccess& node : d.hidraw_nodes) {
    nodes.push_back(Json{{"node", node.node},
                         {"product_id", node.product_id},
                         {"read_write", !node.error.has_value()},
                         {"error", node.error ? Json(*node.error) : Json(nullptr)}});
  }
  j = Json{{"hid_devices", std::move(devices)},
           {"drive", std::move(drive)},
           {"hidraw_nodes", std::move(nodes)},
           {"udev_rule_installed", d.udev_rule_installed ? Json(*d.udev_rule_installed) : Json(nullptr)},
           {"runs_as_root", d.runs_as_root}};
}

Result<ConnectionDiagnosis> connection_diagnosis(const link::HidState& hid, storage::Drive& drive,
                                                 const SystemRoots& roots) {
  ConnectionDiagnosis d;
  auto listed = hid.list_devices();
  if (!listed) return fail(listed.error());
  for (link::HidDeviceInfo& device : *listed) {
    if (device.vendor_id == link::kVendorId) d.hid_devices.push_back({device.product_id, std::move(device.path)});
  }
  auto found = pedal_drive(drive);
  if (!found) return fail(found.error());
  d.drive = std::move(*found);
  if constexpr (kLinux) {
    for (const HidrawNode& node : pedal_hidraw_nodes(roots.sys, roots.dev)) {
      d.hidraw_nodes.push_back(
          {path_text(node.node), node.product_id,
           node.access_error == 0 ? std::nullopt : std::optional(os_error_text(node.access_error))});
    }
    // Set on Linux alone, so elsewhere it becomes null in the JSON, which is distinct from false
    // for a missing rule.
    d.udev_rule_installed = udev_rule_installed(roots);
  }
  // The effective user id is what counts for access to files.
  d.runs_as_root = ::geteuid() == 0;
  return d;
}

}  // namespace vorlane::diagnosis
