/*
 * Lists, saves, replaces, renames and deletes presets in the library folder, and saves single
 * presets to Downloads. Operations that take image bytes check their length before they touch the
 * disk. Overwrite, rename and delete check the file name, then run the caller's before_change
 * step, whose failure stops them before they change the file. Nothing is remembered between calls,
 * so each library operation resolves the folder again.
 */
#include "core/library/preset_library.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "core/library/disk_file.hpp"
#include "core/library/library.hpp"
#include "core/library/preset_file.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::library {

namespace fs = std::filesystem;

namespace {

// unlink removes the name itself, so a symbolic link goes and its target stays.
Status remove_file(const fs::path& path) {
  if (::unlink(path.c_str()) != 0) return fail(os_error_text(errno));
  return {};
}

// The library folder and the path of a file the interface names, after the name checks.
Result<fs::path> named_file(const Result<fs::path>& app_data_dir, std::string_view file_name) {
  // Judged before library_dir, which may create the folder, so a bad name leaves the disk as it
  // was.
  if (!is_safe_library_file(file_name)) return fail("bad file name: " + quoted_form(file_name));
  auto dir = library_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  return *dir / file_name;
}

// As named_file, for a file that has to be there already.
Result<fs::path> existing_file(const Result<fs::path>& app_data_dir, std::string_view file_name) {
  auto path = named_file(app_data_dir, file_name);
  if (!path) return path;
  // stat follows links, so a link whose target is gone counts as not found, as does a file that
  // stat fails on for another reason.
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) return fail(fmt::format("{} not found", file_name));
  return path;
}

// An empty `before_change` counts as success. `after` is the image about to be written, or nullopt
// for a delete.
Status run_before_change(const BeforeChange& before_change, const fs::path& file, const std::optional<Image>& after) {
  return before_change ? before_change(file, after) : Status{};
}

}  // namespace

void to_json(Json& j, const LibraryEntry& entry) {
  j = Json::object();
  j["file_name"] = entry.file_name;
  j["path"] = entry.path;
  j["vps"] = entry.vps;
  j["modified_ms"] = entry.modified_ms;
}

// ".." is refused anywhere, so "a..vps" fails too. Names that save_unique builds from a
// sanitize_file_name stem pass, since such a stem holds no dot or slash.
bool is_safe_library_file(std::string_view name) {
  // A NUL would end the name early for the OS, past the checks made here.
  return !name.empty() && name.front() != '.' && !name.contains('/') && !name.contains('\\') && !name.contains("..") &&
         !name.contains('\0') && has_preset_extension(fs::path(name));
}

Result<std::vector<LibraryEntry>> library_list(const Result<fs::path>& app_data_dir) {
  const auto dir = library_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  std::error_code ec;
  fs::directory_iterator it(*dir, ec);
  if (ec) return fail("read library dir failed: " + os_error_text(ec));
  std::vector<LibraryEntry> entries;
  // An entry that cannot be read ends the walk, as readdir gives nothing after it.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    // Tested before the read, so other files in the folder, such as the tags index, are not
    // opened.
    if (!has_preset_extension(path)) continue;
    const auto image = read_preset_file(path);
    if (!image) continue;
    entries.push_back({path_text(path.filename()), path_text(path), *image, modified_ms(path)});
  }
  // Newest first; files whose time cannot be read have 0 and come last. Equal times keep the order
  // of the directory walk.
  std::ranges::stable_sort(entries, std::ranges::greater(), &LibraryEntry::modified_ms);
  return entries;
}

// `name` shapes only the file name; the name bytes inside the image are stored as given. "My Lead"
// becomes My_Lead.vps, or My_Lead (1).vps when that is taken.
Result<std::string> library_save(const Result<fs::path>& app_data_dir, std::span<const std::uint8_t> vps,
                                 std::string_view name) {
  const auto image = image_from_bytes(vps);
  if (!image) return fail(image.error());
  const auto dir = library_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  const auto saved = save_unique(*dir, sanitize_file_name(name), "vps", *image);
  if (!saved) return fail(saved.error());
  return path_text(*saved);
}

// The file keeps its name whatever name the new image carries. `before_change` runs last before
// the write, while the old bytes are still on disk.
Result<std::string> library_overwrite(const Result<fs::path>& app_data_dir, std::string_view file_name,
                                      std::span<const std::uint8_t> vps, const BeforeChange& before_change) {
  const auto image = image_from_bytes(vps);
  if (!image) return fail(image.error());
  const auto path = existing_file(app_data_dir, file_name);
  if (!path) return fail(path.error());
  if (auto kept = run_before_change(before_change, *path, *image); !kept) return fail(kept.error());
  if (auto written = replace_file(*path, *image); !written) return fail("write failed: " + written.error());
  return path_text(*path);
}

// The old file still holds its name while the new one is saved, so renaming Lead.vps to "Lead"
// gives Lead (1).vps.
Result<std::string> library_rename(const Result<fs::path>& app_data_dir, std::string_view file_name,
                                   std::span<const std::uint8_t> vps, std::string_view name,
                                   const BeforeChange& before_change) {
  const auto image = image_from_bytes(vps);
  if (!image) return fail(image.error());
  const auto old_path = existing_file(app_data_dir, file_name);
  if (!old_path) return fail(old_path.error());
  if (auto kept = run_before_change(before_change, *old_path, *image); !kept) return fail(kept.error());
  // The new file is written before the old one is touched, so a failure never loses the preset.
  const auto new_path = save_unique(old_path->parent_path(), sanitize_file_name(name), "vps", *image);
  if (!new_path) return fail(new_path.error());
  if (new_path->native() != old_path->native()) {
    // The new file is already saved at this point and stays when the removal fails.
    if (auto removed = remove_file(*old_path); !removed) return fail("remove old failed: " + removed.error());
  }
  return path_text(*new_path);
}

// Goes through named_file and not existing_file, so a link whose target is gone can be deleted.
// For a missing file `before_change` still runs, and the error is "delete failed" with the
// system's text.
Status library_delete(const Result<fs::path>& app_data_dir, std::string_view file_name,
                      const BeforeChange& before_change) {
  const auto path = named_file(app_data_dir, file_name);
  if (!path) return fail(path.error());
  if (auto kept = run_before_change(before_change, *path, std::nullopt); !kept) return fail(kept.error());
  if (auto removed = remove_file(*path); !removed) return fail("delete failed: " + removed.error());
  return {};
}

// `reveal` is called without a test, unlike `before_change`, so it may not be empty.
Result<std::string> library_reveal(const Result<fs::path>& app_data_dir,
                                   const std::function<Status(const fs::path&)>& reveal) {
  const auto dir = library_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  if (auto shown = reveal(*dir); !shown) return fail("open failed: " + shown.error());
  return path_text(*dir);
}

// Needs no application data folder and works when that cannot be resolved.
Result<std::string> save_vps(const Result<fs::path>& downloads_dir, std::span<const std::uint8_t> vps,
                             std::string_view name) {
  const auto image = image_from_bytes(vps);
  if (!image) return fail(image.error());
  const auto saved = save_to_downloads(downloads_dir, sanitize_file_name(name), "vps", *image);
  if (!saved) return fail(saved.error());
  return path_text(*saved);
}

}  // namespace vorlane::library
