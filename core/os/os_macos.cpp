// What the operating-system services are on macOS.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/os/os.hpp"
#include "core/os/uncached_io.hpp"
#include "core/text.hpp"

namespace vorlane::os {

Result<std::filesystem::path> app_data_dir() {
  auto home = home_dir();
  if (!home) return home;
  return *home / "Library" / "Application Support" / kAppIdentifier;
}

Status reveal_folder(const std::filesystem::path& folder) {
  const std::string args[] = {folder.string()};
  return start_program("open", args);
}

void bypass_file_cache(int fd) { ::fcntl(fd, F_NOCACHE, 1); }

Status flush_to_device(int fd) {
  // Plain fsync stops at the drive's own cache here; F_FULLFSYNC asks the drive to write it out.
  int rc;
  do {
    rc = ::fcntl(fd, F_FULLFSYNC);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return {};
  // A file system without it says so, and fsync is then the most it offers. Any other error is the device's
  // own: a second flush might report success over it.
  if (errno != ENOTSUP && errno != EINVAL && errno != ENOTTY) return fail(os_error_text(errno));
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  return {};
}

}  // namespace vorlane::os
