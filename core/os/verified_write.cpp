// Verified writes: the bytes go to a hidden temporary file beside the target, are flushed to the device, read back
// past the file cache and compared, and only then take the target's name. A drive pulled out part-way never leaves
// a half-written file under the name the pedal reads, and every failure removes the temporary file.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <fmt/format.h>

#include "core/os/os.hpp"
#include "core/os/uncached_io.hpp"
#include "core/text.hpp"
#include "core/unique_fd.hpp"
#include "core/user_file.hpp"

namespace vorlane::os {
namespace {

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

// Removes the temporary file whatever stopped the write; its own failure would hide the first error, so it is
// ignored.
Status give_up(const std::filesystem::path& temp, UniqueFd& fd, std::string text) {
  fd.reset();
  ::unlink(temp.c_str());
  return fail(std::move(text));
}

}  // namespace

Status write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const WriteProgress& progress, std::size_t piece_size, const AfterWrite& after_write) {
  piece_size = std::max<std::size_t>(piece_size, 1);
  const std::uint64_t total = bytes.size();
  const auto report = [&](std::string_view phase, std::uint64_t done) {
    if (progress) progress(phase, done, total);
  };

  auto created = create_temp_beside(path);
  if (!created) return fail(fmt::format("create failed: {}", created.error()));
  const std::filesystem::path temp = std::move(created->path);
  UniqueFd fd(created->fd);
  bypass_file_cache(fd.get());
  report("write", 0);
  for (size_t done = 0; done < bytes.size();) {
    const auto piece = bytes.subspan(done, std::min(piece_size, bytes.size() - done));
    if (const Status written = write_all(fd.get(), piece); !written) {
      return give_up(temp, fd, fmt::format("write failed: {}", written.error()));
    }
    done += piece.size();
    report("write", done);
  }
  if (after_write) after_write(fd.get());
  if (const Status synced = flush_to_device(fd.get()); !synced) {
    return give_up(temp, fd, fmt::format("sync failed: {}", synced.error()));
  }
  fd.reset();

  fd.reset(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return give_up(temp, fd, fmt::format("re-open failed: {}", os_error_text(errno)));
  bypass_file_cache(fd.get());
  report("verify", 0);
  std::vector<std::uint8_t> buffer(piece_size);
  for (size_t done = 0; done < bytes.size();) {
    const auto expected = bytes.subspan(done, std::min(piece_size, bytes.size() - done));
    const auto piece = std::span(buffer).first(expected.size());
    std::ranges::fill(piece, 0);
    if (const int err = read_all(fd.get(), piece); err != 0) {
      const std::string reason = err < 0 ? "unexpected end of file" : os_error_text(err);
      return give_up(temp, fd, fmt::format("read-back failed: {}", reason));
    }
    if (!std::ranges::equal(piece, expected)) {
      return give_up(temp, fd,
                     fmt::format("verify mismatch near offset {} (removed the broken file — try again)", done));
    }
    done += piece.size();
    report("verify", done);
  }
  fd.reset();
  // The whole file takes the name at once, replacing an older file of that name.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    return give_up(temp, fd, fmt::format("rename failed: {}", os_error_text(errno)));
  }
  sync_folder_of(path);
  return {};
}

}  // namespace vorlane::os
