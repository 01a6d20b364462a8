#pragma once
// One version of a file as the file system describes it, without reading it: writing the file again, putting
// another file in its place, or changing who may read it gives another version (its size, modification time,
// inode or status change time changes).

#include <cstdint>
#include <filesystem>

#include "core/result.hpp"

namespace vorlane {

struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // since 1970; negative before it
  std::int64_t changed_ns = 0;   // the inode's last change (permissions, links, a write)

  // Whole milliseconds since 1970; 0 before it.
  std::uint64_t modified_ms() const;

  bool operator==(const FileVersion&) const = default;
};

// The version of the file at `path`, following symbolic links; the OS error text when it cannot be asked.
Result<FileVersion> file_version(const std::filesystem::path& path);

}  // namespace vorlane
