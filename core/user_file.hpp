#pragma once
// Writes of the user's files (presets, backups, library WAVs, firmware copies). The bytes go to a temporary file
// beside the target, are synced, and only then take the target's name, so a failed write leaves the old file
// whole and no temporary file behind.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "core/result.hpp"

namespace vorlane {

// Puts `bytes` at `path`, replacing a file that is there (its permission bits are kept) or creating it
// (0666 before the umask). Errors are the OS error text.
Status replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Puts `bytes` at `path` only if nothing is there at the moment the name is taken, even something that appeared
// after the caller looked. A taken name fails with os_error_text(EEXIST); other errors are the OS error text.
Status create_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// A new empty file beside `target` under a random hidden name of fixed length (".vorlane-<16 hex digits>.tmp"),
// open for writing, with the permission bits a plain create gives (0666 before the umask). A long target name
// cannot make it too long, and on the pedal's FAT drive neither the pedal nor the slot lists take it for a slot
// file. Error: the OS error text.
struct TempBeside {
  std::filesystem::path path;
  int fd = -1;  // the caller's to close
};
Result<TempBeside> create_temp_beside(const std::filesystem::path& target);

// True for the names create_temp_beside and PendingFile give: ".vorlane-<16 hex digits>.tmp".
bool is_temp_file_name(std::string_view name);

// Writes all of `bytes` to `fd`, resuming after short writes and interruptions. Error: the OS error text.
Status write_all(int fd, std::span<const std::uint8_t> bytes);

// Makes a name just given to a synced file durable by syncing its folder. The content is safe already, so a
// failure is not reported: the file is in place and readable.
void sync_folder_of(const std::filesystem::path& path);

// A file filled piece by piece under a hidden temporary name in a folder (0666 before the umask). It takes a
// name only once complete and is removed if it never does, so a failed write or an owner that gave up leaves
// nothing behind. Errors are the OS error text.
class PendingFile {
 public:
  static Result<PendingFile> create_in(const std::filesystem::path& folder);
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile();

  Status write(std::span<const std::uint8_t> bytes);
  Status set_mode(mode_t mode);
  Status sync();
  // Gives the file `path`, replacing what is there.
  Status place(const std::filesystem::path& path);
  // Gives the file `path` only if nothing is there at that moment; a taken name fails with os_error_text(EEXIST)
  // and leaves the file pending, for another name.
  Status place_new(const std::filesystem::path& path);

 private:
  PendingFile(std::filesystem::path path, int fd);
  // close() can report a deferred write error (network file systems): the file is not trusted then.
  Status close();

  std::filesystem::path path_;  // empty once placed
  int fd_ = -1;                 // -1 once closed
};

namespace detail {
// The no-replace step for file systems whose rename cannot refuse to replace: a hard link to the new name,
// which fails when the name is taken, then the old name dropped. Exposed for its tests.
Status link_to_new_name(const std::filesystem::path& from, const std::filesystem::path& to);
}  // namespace detail

}  // namespace vorlane
