/*
 * Locates the library folder, keeps named sources inside it, and writes files under names that are
 * still free. library_source gets its root from library_dir, so asking for a source also creates
 * the folder. Saving rests on save_unique, which tries numbered names until create_new_file takes
 * one; save_to_downloads adds the folder's own error in front of it.
 */
#include "core/library/library.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::library {

namespace fs = std::filesystem;

namespace {

bool is_stem_char(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '!';
}

}  // namespace

Result<fs::path> library_dir(const Result<fs::path>& app_data_dir) {
  if (!app_data_dir) return fail("app data dir: " + app_data_dir.error());
  fs::path dir = *app_data_dir / "library";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return fail("create library dir failed: " + os_error_text(ec));
  return dir;
}

Result<fs::path> library_source(const Result<fs::path>& app_data_dir, std::string_view path) {
  const auto library = library_dir(app_data_dir);
  if (!library) return fail("library dir: " + library.error());
  std::error_code ec;
  // The root is resolved as well because the source is: a link anywhere above the library would
  // otherwise make the two paths differ.
  const fs::path root = fs::canonical(*library, ec);
  if (ec) return fail("library dir: " + os_error_text(ec));
  fs::path source = fs::canonical(fs::path(path), ec);
  if (ec) return fail("source not found: " + os_error_text(ec));
  if (std::mismatch(root.begin(), root.end(), source.begin(), source.end()).first != root.end()) {
    return fail("file must be inside the library folder");
  }
  return source;
}

std::string sanitize_file_name(std::string_view name) {
  std::vector<char32_t> chars;
  // next_code_point moves i forward, so the loop has no step of its own.
  for (size_t i = 0; i < name.size();) chars.push_back(next_code_point(name, i));
  auto first = chars.begin();
  auto last = chars.end();
  while (first != last && is_white_space(*first)) ++first;
  while (last != first && is_white_space(*(last - 1))) --last;
  if (first == last) return "preset";
  std::string stem;
  for (auto it = first; it != last; ++it) stem += is_stem_char(*it) ? static_cast<char>(*it) : '_';
  return stem;
}

Result<fs::path> save_unique(const fs::path& folder, std::string_view stem, std::string_view extension,
                             std::span<const std::uint8_t> bytes) {
  // A Status is compared by its text here, so a taken name is recognised only while
  // create_new_file words EEXIST exactly as os_error_text does.
  const std::string taken = os_error_text(EEXIST);
  for (std::uint64_t n = 0;; ++n) {
    const fs::path candidate =
        folder / (n == 0 ? fmt::format("{}.{}", stem, extension) : fmt::format("{} ({}).{}", stem, n, extension));
    std::error_code ec;
    // symlink_status does not follow links, so a link that points nowhere still counts as taken.
    // If the look itself fails, the name counts as free and the create reports the reason.
    if (fs::exists(fs::symlink_status(candidate, ec))) continue;
    // The look above is only a shortcut: the name is taken for real by the no-replace create.
    const Status created = create_new_file(candidate, bytes);
    if (created) return candidate;
    // A name taken since the look leads to the next number; any other error would recur for each
    // name, so it ends the search.
    if (created.error() != taken) return fail("write failed: " + created.error());
  }
}

Result<fs::path> save_to_downloads(const Result<fs::path>& downloads_dir, std::string_view stem,
                                   std::string_view extension, std::span<const std::uint8_t> bytes) {
  if (!downloads_dir) return fail(downloads_dir.error());
  return save_unique(*downloads_dir, stem, extension, bytes);
}

}  // namespace vorlane::library
