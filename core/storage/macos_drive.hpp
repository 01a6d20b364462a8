#pragma once
// The pedal's drive on macOS: "ioreg" finds its disk, "mount" its mount path, "diskutil" ejects it.

#include "core/storage/drive.hpp"

namespace vorlane::storage {

class MacDrive final : public Drive {
 public:
  explicit MacDrive(ProgramRunner run = os::run_program);

  // The BSD name of the pedal's disk from the USB registry, or none. Error: "ioreg failed: {}".
  Result<std::optional<std::string>> find_vorlane_msc_bsd();

  Result<std::optional<std::string>> disk_name() override { return find_vorlane_msc_bsd(); }

  // Errors: "ioreg failed: {}", "mount failed: {}".
  Result<std::optional<MscStatus>> msc_status() override;
  // Errors: "ioreg failed: {}", "diskutil failed: {}", "eject failed ({}): {}".
  Result<std::optional<std::string>> msc_eject() override;

 private:
  ProgramRunner run_;
};

}  // namespace vorlane::storage
