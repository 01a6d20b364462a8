/*
 * Looks up a folder's child directory by name with only A-Z folded, and forwards a drive's
 * verified write while turning its progress calls into events.
 */
#include "core/storage/drive_files.hpp"

#include <algorithm>
#include <system_error>

#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

char fold_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes above 0x7F are compared as they are, so É and é stay different.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return fold_ascii(x) == fold_ascii(y); });
}

}  // namespace

std::optional<fs::path> find_child_dir_ci(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!equal_ignoring_ascii_case(lossy_utf8(it->path().filename().native()), name)) continue;
    // A separate error code, so that an entry whose type cannot be read is skipped; an error in
    // `ec` would end the walk.
    std::error_code type_ec;
    if (it->is_directory(type_ec)) return it->path();
  }
  return std::nullopt;
}

Status write_verify_with_progress(Drive& drive, EventSink& events, const fs::path& path,
                                  std::span<const std::uint8_t> bytes) {
  return drive.write_verified(path, bytes, [&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
    events.emit("storage://progress", Json{{"done", done}, {"phase", phase}, {"total", total}});
  });
}

}  // namespace vorlane::storage
