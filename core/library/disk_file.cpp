/*
 * Reads files and their modification times through C and POSIX calls, reporting failure as an
 * empty optional or 0.
 */
#include "core/library/disk_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace vorlane::library {

std::optional<std::string> read_file(const std::filesystem::path& path, std::size_t limit) {
  const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rbe"), &std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[16384];
  while (bytes.size() < limit) {
    const std::size_t got = std::fread(buffer, 1, std::min(sizeof buffer, limit - bytes.size()), file.get());
    bytes.append(buffer, got);
    if (got == 0) break;
  }
  // fread gives 0 both at the end of the file and on an error, so ferror has to tell them apart.
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

std::uint64_t modified_ms(const std::filesystem::path& path) {
  struct stat st {};
  // A negative time would wrap to a huge number in the unsigned cast below.
  if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return 0;
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000 +
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 1000000;
}

}  // namespace vorlane::library
