#include "core/library/preset_file.hpp"

#include <algorithm>
#include <string_view>

#include "core/library/disk_file.hpp"

namespace vorlane::library {

bool has_preset_extension(const std::filesystem::path& path) {
  const std::filesystem::path extension = path.filename().extension();
  const std::string_view ext = extension.native();
  return ext.size() == 4 && std::ranges::equal(ext.substr(1), std::string_view("vps"), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b;
         });
}

std::optional<Image> read_preset_file(const std::filesystem::path& path) {
  // One byte past an image is enough to tell a wrong size, whatever the file holds.
  const auto bytes = read_file(path, kImageSize + 1);
  if (!bytes || bytes->size() != kImageSize) return std::nullopt;
  Image image;
  std::ranges::copy(*bytes, image.begin());
  return image;
}

}  // namespace vorlane::library
