#pragma once
// One version of a file as the file system describes it, without reading it: writing the file again, or putting
// another file in its place, gives another version (its size, modification time or inode changes).

#include <cstdint>
#include <filesystem>

#include "core/result.hpp"

namespace vorlane {

struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // since 1970; negative before it

  // Whole milliseconds since 1970; 0 before it.
  std::uint64_t modified_ms() const;

  bool operator==(const FileVersion&) const = default;
};

// The version of the file at `path`, following symbolic links; the OS error text when it cannot be asked.
Result<FileVersion> file_version(const std::filesystem::path& path);

}  // namespace vorlane
