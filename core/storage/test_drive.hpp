#pragma once
// Test-only: a drive that is mounted at a folder of the test's choosing, or absent.

#include <filesystem>
#include <optional>

#include "core/storage/drive.hpp"

namespace vorlane::storage::testing {

class FolderDrive final : public Drive {
 public:
  explicit FolderDrive(std::optional<std::filesystem::path> mount) : mount_(std::move(mount)) {}

  Result<std::optional<MscStatus>> msc_status() override {
    if (!mount_) return std::nullopt;
    return MscStatus{"disk9", *mount_};
  }
  Result<std::optional<std::string>> msc_eject() override { return std::nullopt; }

 private:
  std::optional<std::filesystem::path> mount_;
};

}  // namespace vorlane::storage::testing
