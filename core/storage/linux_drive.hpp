#pragma once
// The pedal's drive on Linux: /sys leads to its disk, /proc/self/mountinfo to its mount point, and "udisksctl"
// unmounts it and powers it off. The roots are parameters so tests can build their own trees.

#include <filesystem>

#include "core/storage/drive.hpp"

namespace vorlane::storage {

class LinuxDrive final : public Drive {
 public:
  LinuxDrive(std::filesystem::path sys_root = "/sys", std::filesystem::path proc_root = "/proc",
             ProgramRunner run = os::run_program);

  // Error: "mountinfo failed: {}".
  Result<std::optional<MscStatus>> msc_status() override;
  Result<std::optional<std::string>> disk_name() override;
  // Errors: "mountinfo failed: {}", "udisksctl failed: {}", "eject failed ({}): {}".
  Result<std::optional<std::string>> msc_eject() override;

 private:
  std::filesystem::path sys_root_;
  std::filesystem::path proc_root_;
  ProgramRunner run_;
};

}  // namespace vorlane::storage
