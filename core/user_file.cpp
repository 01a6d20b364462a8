#include "core/user_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>

#include "core/text.hpp"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// The temporary file of one write: closed and removed when its owner goes, unless it took the target's name.
struct TempFile {
  fs::path path;
  int fd = -1;
  bool placed = false;

  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!placed && !path.empty()) ::unlink(path.c_str());
  }
};

Status open_beside(const fs::path& target, TempFile& temp) {
  auto created = create_temp_beside(target);
  if (!created) return fail(created.error());
  temp.path = std::move(created->path);
  temp.fd = created->fd;
  return {};
}

// Fills and syncs a fresh temporary file beside `target`; `mode`, when given, replaces its permission bits.
Status write_beside(const fs::path& target, std::span<const std::uint8_t> bytes, std::optional<mode_t> mode,
                    TempFile& temp) {
  if (auto opened = open_beside(target, temp); !opened) return opened;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(temp.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    done += static_cast<size_t>(n);
  }
  if (mode && ::fchmod(temp.fd, *mode) != 0) return fail(os_error_text(errno));
  if (::fsync(temp.fd) != 0) return fail(os_error_text(errno));
  // close() can report a deferred write error (network file systems); the file is not trusted then.
  if (::close(std::exchange(temp.fd, -1)) != 0) return fail(os_error_text(errno));
  return {};
}

Status move_to_new_name(const fs::path& from, const fs::path& to) {
#ifdef __linux__
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // Older kernels and some file systems (network, FUSE) do not know the flag; every other error is final.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return fail(os_error_text(errno));
#endif
  return detail::link_to_new_name(from, to);
}

}  // namespace

void sync_folder_of(const fs::path& path) {
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<TempBeside> create_temp_beside(const fs::path& target) {
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const std::uint64_t tag = (std::uint64_t{random()} << 32) | random();
    fs::path path = target.parent_path() / fmt::format(".vorlane-{:016x}.tmp", tag);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TempBeside{std::move(path), fd};
    const int err = errno;
    if (err != EEXIST || attempt == 7) return fail(os_error_text(err));
  }
}

namespace detail {

Status link_to_new_name(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return fail(os_error_text(errno));
  // The content is under its new name; a second name left behind would only be a stray temporary file.
  ::unlink(from.c_str());
  return {};
}

}  // namespace detail

Status replace_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::optional<mode_t> mode;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  TempFile temp;
  if (auto written = write_beside(path, bytes, mode, temp); !written) return written;
  if (::rename(temp.path.c_str(), path.c_str()) != 0) return fail(os_error_text(errno));
  temp.placed = true;
  sync_folder_of(path);
  return {};
}

Status create_new_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  TempFile temp;
  if (auto written = write_beside(path, bytes, std::nullopt, temp); !written) return written;
  if (auto moved = move_to_new_name(temp.path, path); !moved) return moved;
  temp.placed = true;
  sync_folder_of(path);
  return {};
}

}  // namespace vorlane
