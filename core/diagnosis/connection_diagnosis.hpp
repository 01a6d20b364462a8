#pragma once
// Why Connect finds no pedal, in facts: what the system lists with the pedal's vendor id, its drive, whether this
// user may open its hidraw nodes, whether the udev rule that gives them to the user is installed, and whether the
// program runs as root. Nothing is changed and nothing is run; the interface turns the facts into advice.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/link/link.hpp"
#include "core/result.hpp"
#include "core/storage/drive.hpp"

namespace vorlane::diagnosis {

inline constexpr const char* kUdevRuleFile = "60-vorlane-librarian.rules";

// Where the facts are read; tests give fixture trees.
struct SystemRoots {
  std::filesystem::path sys = "/sys";
  std::filesystem::path dev = "/dev";
  std::filesystem::path etc = "/etc";          // the administrator's udev rules, which override the package's
  std::filesystem::path usr_lib = "/usr/lib";  // the package's udev rules
};

struct ListedDevice {
  std::uint16_t product_id = 0;
  std::string path;
};

struct PedalDrive {
  std::string name;                            // the system's name of its disk
  std::optional<std::filesystem::path> mount;  // none while it is not mounted
};

struct NodeAccess {
  std::string node;
  std::uint16_t product_id = 0;
  std::optional<std::string> error;  // why it may not be opened for reading and writing; none when it may
};

struct ConnectionDiagnosis {
  std::vector<ListedDevice> hid_devices;  // HID devices with vendor id 0x0483, as Connect would see them
  std::optional<PedalDrive> drive;
  std::vector<NodeAccess> hidraw_nodes;     // empty where there are none (macOS)
  std::optional<bool> udev_rule_installed;  // none where there is no udev (macOS)
  bool runs_as_root = false;
};

void to_json(Json& j, const ConnectionDiagnosis& diagnosis);

// Errors: the HID library's own, and the drive's (Drive::msc_status, Drive::disk_name).
Result<ConnectionDiagnosis> connection_diagnosis(const link::HidState& hid, storage::Drive& drive,
                                                 const SystemRoots& roots);

}  // namespace vorlane::diagnosis
