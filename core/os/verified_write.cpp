// Verified writes: write, flush to the device, read back past the file cache, compare. Every failure removes the
// file, so a half-written slot file never stays on the drive looking whole.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "core/os/os.hpp"
#include "core/os/uncached_io.hpp"
#include "core/text.hpp"
#include "core/unique_fd.hpp"

namespace vorlane::os {
namespace {

// Writes all of `piece`, resuming after short writes and interruptions; 0 or an errno.
int write_all(int fd, std::span<const std::uint8_t> piece) {
  while (!piece.empty()) {
    const ssize_t n = ::write(fd, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    piece = piece.subspan(static_cast<size_t>(n));
  }
  return 0;
}

// Fills all of `piece`; 0, an errno, or -1 when the file ends first.
int read_all(int fd, std::span<std::uint8_t> piece) {
  while (!piece.empty()) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return -1;
    piece = piece.subspan(static_cast<size_t>(n));
  }
  return 0;
}

// Removes the file whatever stopped the write; its own failure would hide the first error, so it is ignored.
Status give_up(const std::filesystem::path& path, UniqueFd& fd, std::string text) {
  fd.reset();
  ::unlink(path.c_str());
  return fail(std::move(text));
}

}  // namespace

Status write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const WriteProgress& progress, std::size_t piece_size) {
  piece_size = std::max<std::size_t>(piece_size, 1);
  const std::uint64_t total = bytes.size();
  const auto report = [&](std::string_view phase, std::uint64_t done) {
    if (progress) progress(phase, done, total);
  };

  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd) return give_up(path, fd, fmt::format("create failed: {}", os_error_text(errno)));
  bypass_file_cache(fd.get());
  report("write", 0);
  for (size_t done = 0; done < bytes.size();) {
    const auto piece = bytes.subspan(done, std::min(piece_size, bytes.size() - done));
    if (const int err = write_all(fd.get(), piece); err != 0) {
      return give_up(path, fd, fmt::format("write failed: {}", os_error_text(err)));
    }
    done += piece.size();
    report("write", done);
  }
  if (const Status synced = flush_to_device(fd.get()); !synced) {
    return give_up(path, fd, fmt::format("sync failed: {}", synced.error()));
  }
  fd.reset();

  fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return give_up(path, fd, fmt::format("re-open failed: {}", os_error_text(errno)));
  bypass_file_cache(fd.get());
  report("verify", 0);
  std::vector<std::uint8_t> buffer(piece_size);
  for (size_t done = 0; done < bytes.size();) {
    const auto expected = bytes.subspan(done, std::min(piece_size, bytes.size() - done));
    const auto piece = std::span(buffer).first(expected.size());
    std::ranges::fill(piece, 0);
    if (const int err = read_all(fd.get(), piece); err != 0) {
      const std::string reason = err < 0 ? "unexpected end of file" : os_error_text(err);
      return give_up(path, fd, fmt::format("read-back failed: {}", reason));
    }
    if (!std::ranges::equal(piece, expected)) {
      return give_up(path, fd,
                     fmt::format("verify mismatch near offset {} (removed the broken file — try again)", done));
    }
    done += piece.size();
    report("verify", done);
  }
  return {};
}

}  // namespace vorlane::os
