/*
 * Recognises presets by name alone and reads their images; a path that passes the name check may
 * still fail the read.
 */
#include "core/library/preset_file.hpp"

#include <algorithm>
#include <string_view>

#include "core/file_bytes.hpp"

namespace vorlane::library {

bool has_preset_extension(const std::filesystem::path& path) {
  const std::filesystem::path extension = path.filename().extension();
  const std::string_view ext = extension.native();
  // The size test comes first, so substr(1), which drops the dot, never meets an empty extension.
  return ext.size() == 4 && std::ranges::equal(ext.substr(1), std::string_view("vps"), [](char a, char b) {
           return (a >= 'A' && a <= 'Z' ? a + ('a' - 'A') : a) == b;
         });
}

Result<Image> read_preset_file(const std::filesystem::path& path) {
  const auto bytes = read_file_bytes(path, kSmallFileLimit);
  if (!bytes) return fail(bytes.error());
  return image_from_bytes(*bytes);
}

}  // namespace vorlane::library
