/*
 * Lets a plain folder play a removable drive that can be attached, mounted after a delay, ejected
 * and made to lose the end of a written file. One optional time point holds its presence: empty
 * means detached, a future time attached but not yet mounted, a past one mounted. The mutex guards
 * it, the eject hook and both write faults, and is released before file work or the hook starts.
 */
#include "core/sim/virtual_drive.hpp"

#include <unistd.h>

#include <fmt/format.h>

#include <system_error>

#include "core/text.hpp"

namespace vorlane::sim {

namespace fs = std::filesystem;

namespace {

// What the pedal lays out when it formats its drive; folders already there are kept with their files.
std::error_code make_layout(const fs::path& folder) {
  std::error_code ec;
  for (const char* kind : {"TABLE", "SAMPLE"}) {
    // Testing ec here keeps the first error: a later create_directories that succeeded would clear
    // it.
    for (int slot = 1; slot <= 10 && !ec; ++slot) {
      fs::create_directories(folder / kind / fmt::format("{}{}", kind, slot), ec);
    }
  }
  if (!ec) fs::create_directories(folder / "Firmware", ec);
  return ec;
}

}  // namespace

VirtualDrive::VirtualDrive(fs::path folder, std::chrono::milliseconds mount_delay)
    : folder_(std::move(folder)), mount_delay_(mount_delay) {}

void VirtualDrive::attach() {
  std::lock_guard lock(mutex_);
  mounted_at_ = std::chrono::steady_clock::now() + mount_delay_;
}

void VirtualDrive::detach() {
  std::lock_guard lock(mutex_);
  mounted_at_.reset();
}

void VirtualDrive::on_eject(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  eject_hook_ = std::move(hook);
}

void VirtualDrive::break_writes_after(std::optional<std::uint64_t> bytes) {
  std::lock_guard lock(mutex_);
  kept_bytes_ = bytes;
}

void VirtualDrive::break_next_write_after(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  next_kept_bytes_ = bytes;
}

Result<std::optional<storage::MscStatus>> VirtualDrive::msc_status() {
  {
    std::lock_guard lock(mutex_);
    // Not being mounted is an empty success, not an error.
    if (!mounted_at_ || std::chrono::steady_clock::now() < *mounted_at_) return std::nullopt;
  }
  if (const std::error_code ec = make_layout(folder_)) return fail("virtual drive: " + os_error_text(ec));
  return storage::MscStatus{kVirtualDiskName, folder_};
}

Result<std::optional<std::string>> VirtualDrive::disk_name() {
  std::lock_guard lock(mutex_);
  if (!mounted_at_) return std::nullopt;
  return std::string(kVirtualDiskName);
}

Result<std::optional<std::string>> VirtualDrive::msc_eject() {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    if (!mounted_at_) return std::nullopt;
    mounted_at_.reset();
    // Copied so it can run unlocked: a hook that calls attach() would otherwise deadlock on this
    // mutex.
    hook = eject_hook_;
  }
  if (hook) hook();
  return std::string(kVirtualDiskName);
}

Status VirtualDrive::write_verified(const fs::path& path, std::span<const std::uint8_t> bytes,
                                    const os::WriteProgress& progress) {
  std::optional<std::uint64_t> kept;
  {
    std::lock_guard lock(mutex_);
    // The one-shot fault wins over the lasting one and is used up even by a file too short to cut:
    // with 1000 set, an 800-byte file is written whole and the next write is unaffected by it.
    kept = next_kept_bytes_ ? next_kept_bytes_ : kept_bytes_;
    next_kept_bytes_.reset();
  }
  if (!kept || *kept >= bytes.size()) return Drive::write_verified(path, bytes, progress);
  // Everything is written, but the drive holds on to the first bytes only: the read-back has to notice.
  return os::write_verified(path, bytes, progress, os::kVerifiedWritePiece, [&](int fd) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, static_cast<off_t>(*kept));
  });
}

}  // namespace vorlane::sim
