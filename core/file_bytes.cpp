#include "core/file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "core/text.hpp"
#include "core/unique_fd.hpp"

namespace vorlane {

namespace {

// 2 GiB, 64 MiB, 1 MiB, 700 KiB; other sizes in bytes.
std::string size_text(std::uint64_t bytes) {
  for (const auto& [unit, name] :
       {std::pair{std::uint64_t{1} << 30, "GiB"}, {std::uint64_t{1} << 20, "MiB"}, {std::uint64_t{1} << 10, "KiB"}}) {
    if (bytes >= unit && bytes % unit == 0) return fmt::format("{} {}", bytes / unit, name);
  }
  return fmt::format("{} bytes", bytes);
}

std::string too_large(std::uint64_t size, std::uint64_t limit) {
  return fmt::format("too large ({} bytes; at most {})", size, size_text(limit));
}

}  // namespace

Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::uint64_t limit) {
  // A named pipe would hold a plain open until something writes to it, for ever if nothing does; opened without
  // waiting, it is refused below like any other file that is not a regular one.
  int fd;
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) < 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  const UniqueFd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return fail(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(quoted_form(path_text(path.filename())) + " is not a regular file");
  if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) return fail(os_error_text(errno));
  const bool sized = st.st_size > 0;
  if (sized && static_cast<std::uint64_t>(st.st_size) > limit) return fail(too_large(st.st_size, limit));
  // The size is only a first guess: the file may grow or shrink while it is read (a file of /proc says 0). One
  // byte more than the limit tells a file that grew past it.
  const std::uint64_t most = limit + 1;
  std::vector<std::uint8_t> bytes;
  bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(sized ? st.st_size + std::uint64_t{1} : 16384, most)));
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used == most) return fail(too_large(used, limit));
      bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(std::uint64_t{used} * 2, most)));
    }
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
