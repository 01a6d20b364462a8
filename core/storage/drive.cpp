/*
 * Supplies what the drive forms share: the disk name and the mount folder are both derived from a
 * fresh msc_status, errors pass through unchanged, and the platform's form is chosen when the code
 * is compiled.
 */
#include "core/storage/drive.hpp"

#include "core/storage/linux_drive.hpp"
#include "core/storage/macos_drive.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

void to_json(Json& j, const MscStatus& status) { j = Json{{"bsd", status.bsd}, {"mount", path_text(status.mount)}}; }

Result<std::optional<std::string>> Drive::disk_name() {
  auto status = msc_status();
  if (!status) return fail(status.error());
  if (!*status) return std::nullopt;
  return std::move((*status)->bsd);
}

Status Drive::write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                             const os::WriteProgress& progress) {
  return os::write_verified(path, bytes, progress);
}

std::unique_ptr<Drive> system_drive() {
#if defined(__APPLE__)
  return std::make_unique<MacDrive>();
#else
  return std::make_unique<LinuxDrive>();
#endif
}

Result<std::filesystem::path> vorlane_mount_root(Drive& drive) {
  auto status = drive.msc_status();
  if (!status) return fail(status.error());
  // An absent drive and an unmounted one both arrive as an empty optional, so they share this
  // message.
  if (!*status) return fail("VORLANE drive is not mounted");
  return std::move((*status)->mount);
}

}  // namespace vorlane::storage
