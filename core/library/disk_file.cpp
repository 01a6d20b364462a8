#include "core/library/disk_file.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/file_version.hpp"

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
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

std::uint64_t modified_ms(const std::filesystem::path& path) {
  const auto version = file_version(path);
  return version ? version->modified_ms() : 0;
}

}  // namespace vorlane::library
