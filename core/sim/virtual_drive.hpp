#pragma once
// The virtual pedal's storage mode: a folder that stands for its drive (TABLE/TABLE1-10, SAMPLE/SAMPLE1-10,
// Firmware), reported mounted a moment after the pedal leaves HID, and gone again when ejected.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include "core/storage/drive.hpp"

namespace vorlane::sim {

inline constexpr const char* kVirtualDiskName = "virtual";

class VirtualDrive final : public storage::Drive {
 public:
  // `folder` holds the drive's files between runs: "virtual-drive" in the app data folder. `mount_delay` is how
  // long after the pedal leaves HID the system would take to mount it.
  explicit VirtualDrive(std::filesystem::path folder,
                        std::chrono::milliseconds mount_delay = std::chrono::milliseconds(400));

  // The pedal switched to storage mode: the drive is there now and mounted after the delay. Any thread.
  void attach();
  // The pedal's cable was pulled while it was a drive: gone without an eject. Any thread.
  void detach();
  // Called, outside any lock, each time an eject takes the drive away: the pedal comes back in HID mode.
  void on_eject(std::function<void()> hook);
  // Fault for tests: each file written from now on keeps only its first `bytes` bytes, as on a drive pulled out
  // part-way; none heals the drive.
  void break_writes_after(std::optional<std::uint64_t> bytes);
  // Fault for tests: only the next file written keeps only its first `bytes` bytes (a shorter one is written
  // whole); the writes after it, such as putting back the file it was to replace, are whole.
  void break_next_write_after(std::uint64_t bytes);

  const std::filesystem::path& folder() const { return folder_; }

  // Error: "virtual drive: {}" when its folders cannot be made.
  Result<std::optional<storage::MscStatus>> msc_status() override;
  // There from the mode switch on, before it is mounted.
  Result<std::optional<std::string>> disk_name() override;
  Result<std::optional<std::string>> msc_eject() override;
  Status write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        const os::WriteProgress& progress) override;

 private:
  const std::filesystem::path folder_;
  const std::chrono::milliseconds mount_delay_;
  std::mutex mutex_;
  std::optional<std::chrono::steady_clock::time_point> mounted_at_;  // set while the drive is attached
  std::function<void()> eject_hook_;
  std::optional<std::uint64_t> kept_bytes_;
  std::optional<std::uint64_t> next_kept_bytes_;  // used up by the next write
};

}  // namespace vorlane::sim
