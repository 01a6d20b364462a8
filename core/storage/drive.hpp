#pragma once
// The pedal's drive in storage mode as the system sees it: found, mounted, ejected. One seam with three forms:
// macOS (ioreg, mount, diskutil), Linux (/sys and /proc/self/mountinfo, udisksctl) and the virtual pedal's folder.
// Every question is answered afresh; nothing is cached.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/json.hpp"
#include "core/os/os.hpp"
#include "core/result.hpp"

namespace vorlane::storage {

// The pedal in storage mode: USB vendor 0x0483, product 0x572A.
inline constexpr std::uint32_t kDriveVendorId = 1155;
inline constexpr std::uint32_t kDriveProductId = 22314;

struct MscStatus {
  std::string bsd;              // the system's name of the whole disk: disk4 on macOS, sdb on Linux
  std::filesystem::path mount;  // where one of its volumes is mounted
};

void to_json(Json& j, const MscStatus& status);

class Drive {
 public:
  virtual ~Drive() = default;

  // The drive and its mount folder; none when the drive is absent or has no mounted volume.
  virtual Result<std::optional<MscStatus>> msc_status() = 0;

  // The system's name of the pedal's disk, mounted or not; none when the drive is absent. By default what
  // msc_status knows, which misses a drive that is there but not mounted.
  virtual Result<std::optional<std::string>> disk_name();

  // Ejects the whole disk and gives its name; none (nothing done) when no pedal drive is found.
  virtual Result<std::optional<std::string>> msc_eject() = 0;

  // How a file reaches the drive: the OS's verified write (os::write_verified). The virtual drive overrides
  // it to break writes part-way for tests.
  virtual Status write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                const os::WriteProgress& progress);
};

// How the OS forms run their tools (os::run_program); tests give a stand-in.
using ProgramRunner =
    std::function<Result<os::ProgramOutput>(const std::string& program, std::span<const std::string> args)>;

// The form for the system the app runs on: macOS or Linux.
std::unique_ptr<Drive> system_drive();

// The mount folder of the pedal's drive, resolved anew. Errors: the drive's own, "VORLANE drive is not mounted".
Result<std::filesystem::path> vorlane_mount_root(Drive& drive);

}  // namespace vorlane::storage
