/*
 * Puts whole files in place by filling a hidden temporary file in the target's folder and giving
 * it the target's name at the end. replace_file and create_new_file share written_beside, which
 * creates, fills and syncs a PendingFile, and differ in the last step: a rename that replaces, or
 * a move that refuses a taken name. The order carries the guarantee: content is synced before it
 * gets the name, and the folder is synced after. Until it is placed, a PendingFile owns its
 * descriptor and temporary name, so an early return on error needs no cleanup of its own.
 */
#include "core/user_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>

#include "core/text.hpp"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// A new empty file in `folder` under a random hidden name of fixed length, open for writing.
Result<TempBeside> create_temp_in(const fs::path& folder) {
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const std::uint64_t tag = (std::uint64_t{random()} << 32) | random();
    fs::path path = folder / fmt::format(".vorlane-{:016x}.tmp", tag);
    // O_EXCL makes the create fail with EEXIST if the name exists, so the descriptor is never that
    // of someone else's file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TempBeside{std::move(path), fd};
    const int err = errno;
    // Only a name collision is tried again, with a fresh tag; the eighth in a row (attempt 7) is
    // reported like any other error.
    if (err != EEXIST || attempt == 7) return fail(os_error_text(err));
  }
}

Status move_to_new_name(const fs::path& from, const fs::path& to) {
#ifdef __linux__
  // The check for a taken name and the move are one step in the kernel, so no other process can
  // slip a file in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  // Older kernels and some file systems (network, FUSE) do not know the flag; every other error is final.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return fail(os_error_text(errno));
#endif
  return detail::link_to_new_name(from, to);
}

// A whole new file beside `path`, synced and ready to take a name.
Result<PendingFile> written_beside(const fs::path& path, std::span<const std::uint8_t> bytes,
                                   std::optional<mode_t> mode) {
  // A bare name such as "a.vps" has an empty parent path, which open() would reject. Staying in
  // the target's own folder also keeps the later rename or link within one file system.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  auto file = PendingFile::create_in(folder);
  if (!file) return file;
  if (auto written = file->write(bytes); !written) return fail(written.error());
  // Set while the file still has its temporary name, so the target never shows up with other
  // permission bits. fchmod ignores the umask.
  if (mode) {
    if (auto set = file->set_mode(*mode); !set) return fail(set.error());
  }
  if (auto synced = file->sync(); !synced) return fail(synced.error());
  return file;
}

}  // namespace

namespace detail {

Status link_to_new_name(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return fail(os_error_text(errno));
  // The content is under its new name; a second name left behind would only be a stray temporary file.
  ::unlink(from.c_str());
  return {};
}

}  // namespace detail

Status write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    // After a short write only the rest is offered again: if 100 of 1000 bytes were taken, the
    // next call gets the remaining 900.
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return {};
}

void sync_folder_of(const fs::path& path) {
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// An empty parent path is fine here: joined with the temporary name it gives a relative path in
// the current folder.
Result<TempBeside> create_temp_beside(const fs::path& target) { return create_temp_in(target.parent_path()); }

bool is_temp_file_name(std::string_view name) {
  constexpr std::string_view kPrefix = ".vorlane-", kSuffix = ".tmp";
  // The exact length, 9 + 16 + 4 = 29, leaves exactly 16 characters between prefix and suffix.
  // Upper-case digits are refused below because the names are formatted in lower case.
  if (name.size() != kPrefix.size() + 16 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
    return false;
  }
  const std::string_view tag = name.substr(kPrefix.size(), 16);
  return std::ranges::all_of(tag, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Result<PendingFile> PendingFile::create_in(const fs::path& folder) {
  auto created = create_temp_in(folder);
  if (!created) return fail(created.error());
  return PendingFile(std::move(created->path), created->fd);
}

PendingFile::PendingFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}

// The source is left with an empty path and -1, so its destructor neither closes the descriptor
// nor removes the file that now belongs to the new object.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)) {}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

Status PendingFile::write(std::span<const std::uint8_t> bytes) { return write_all(fd_, bytes); }

Status PendingFile::set_mode(mode_t mode) {
  if (::fchmod(fd_, mode) != 0) return fail(os_error_text(errno));
  return {};
}

Status PendingFile::sync() {
  if (::fsync(fd_) != 0) return fail(os_error_text(errno));
  return {};
}

// fd_ becomes -1 before the result is known, so a later call or the destructor cannot close a
// number that another open has since been given.
Status PendingFile::close() {
  // Not retried on EINTR: on Linux and macOS the descriptor is gone either way.
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) return fail(os_error_text(errno));
  return {};
}

// Closing comes first so that a late write error stops the file from taking the name. path_ is
// cleared only after the rename; on failure the destructor still removes the temporary file.
Status PendingFile::place(const fs::path& path) {
  if (auto closed = close(); !closed) return closed;
  if (::rename(path_.c_str(), path.c_str()) != 0) return fail(os_error_text(errno));
  path_.clear();
  return {};
}

Status PendingFile::place_new(const fs::path& path) {
  if (auto closed = close(); !closed) return closed;
  if (auto moved = move_to_new_name(path_, path); !moved) return moved;
  path_.clear();
  return {};
}

Status replace_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::optional<mode_t> mode;
  struct stat old {};
  // The mask drops the file type: 0100640 becomes 0640. With no regular file there, `mode` stays
  // empty and the new file keeps the bits it was created with.
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  auto file = written_beside(path, bytes, mode);
  if (!file) return fail(file.error());
  if (auto placed = file->place(path); !placed) return placed;
  sync_folder_of(path);
  return {};
}

Status create_new_file(const fs::path& path, std::span<const std::uint8_t> bytes) {
  auto file = written_beside(path, bytes, std::nullopt);
  if (!file) return fail(file.error());
  if (auto placed = file->place_new(path); !placed) return placed;
  sync_folder_of(path);
  return {};
}

}  // namespace vorlane
