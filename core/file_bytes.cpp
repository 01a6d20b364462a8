#include "core/file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/text.hpp"
#include "core/unique_fd.hpp"

namespace vorlane {

Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path) {
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC)) < 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  const UniqueFd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  std::vector<std::uint8_t> bytes;
  // The size is only a first guess: the file may grow or shrink while it is read.
  bytes.resize(S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 16384);
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace vorlane
