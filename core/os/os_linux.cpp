// What the operating-system services are on Linux.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/os/os.hpp"
#include "core/os/uncached_io.hpp"
#include "core/text.hpp"

namespace vorlane::os {

Result<std::filesystem::path> app_data_dir() {
  // The XDG rule: a relative XDG_DATA_HOME is invalid and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg) / kAppIdentifier;
  }
  auto home = home_dir();
  if (!home) return home;
  return *home / ".local" / "share" / kAppIdentifier;
}

Status reveal_folder(const std::filesystem::path& folder) {
  const std::string args[] = {folder.string()};
  return start_program("xdg-open", args);
}

void bypass_file_cache(int fd) {
  // Linux has no per-file switch; dropping the file's pages works once they are clean, which the flush
  // before the read-back makes them.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

Status flush_to_device(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  return {};
}

}  // namespace vorlane::os
