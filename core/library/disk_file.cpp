/*
 * Reduces the file version lookup to one number, a failed lookup becoming 0.
 */
#include "core/library/disk_file.hpp"

#include "core/file_version.hpp"

namespace vorlane::library {

std::uint64_t modified_ms(const std::filesystem::path& path) {
  const auto version = file_version(path);
  return version ? version->modified_ms() : 0;
}

}  // namespace vorlane::library
