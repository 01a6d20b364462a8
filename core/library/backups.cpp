/*
 * Keeps backup sets as plain folders on disk, with no state in memory between calls. Each public
 * operation gets the data folder as a result that may already be an error, and turns it into the
 * backups path before it touches the disk. Names from the interface pass is_backup_name before
 * they are joined to that path. The manifest is what makes a folder a set: saving writes it after
 * the presets, listing passes over folders where it cannot be read, and deleting demands it, while
 * reading a set back looks at the preset files alone.
 */
#include "core/library/backups.hpp"

#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "core/file_bytes.hpp"
#include "core/library/disk_file.hpp"
#include "core/library/library.hpp"
#include "core/library/player_label.hpp"
#include "core/library/preset_file.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kManifest = "manifest.json";

// A view of the same memory, not a copy, so `text` has to outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Builds the path without creating anything; backup_save_all alone makes the folder.
Result<fs::path> backups_folder(const Result<fs::path>& app_data_dir) {
  auto lib = library_dir(app_data_dir);
  if (!lib) return fail(lib.error());
  return *lib / "backups";
}

// The folder of a set the interface names, after the name check.
Result<fs::path> named_set(const Result<fs::path>& app_data_dir, std::string_view dir_name) {
  // Joining an absolute name would replace the whole path on the left, and ".." would climb out of
  // it. Neither passes, since "/" is not allowed and a leading "." is refused.
  if (!is_backup_name(dir_name)) return fail("bad dir name: " + quoted_form(dir_name));
  auto backups = backups_folder(app_data_dir);
  if (!backups) return backups;
  return *backups / dir_name;
}

// The manifest to store: as given, or with the player's name for the set added.
Result<std::string> manifest_with_label(std::string_view manifest, const std::optional<std::string>& given) {
  if (!given) return std::string(manifest);
  const PlayerLabel label = player_label(*given);
  // Tested before the other rules, so a label of blanks counts as none and the manifest is not
  // even parsed.
  if (label.text.empty()) return std::string(manifest);
  if (label.has_control) return fail("backup name " + quoted_form(*given) + " holds a control character");
  if (label.characters > kMaxBackupLabel) {
    return fail(fmt::format("backup name is too long: {} characters (at most {})", label.characters, kMaxBackupLabel));
  }
  // With exceptions off, broken text parses to a discarded value, which is no object either, so
  // the one test below refuses both "[]" and cut-off JSON.
  Json j = Json::parse(manifest, nullptr, false);
  if (!j.is_object()) return fail("a named backup's manifest must be a JSON object");
  j["name"] = label.text;
  // Writes the whole manifest anew with an indent of two, so a compact one changes its layout once
  // a name is added. The replace handler puts U+FFFD for bytes that are not UTF-8, where the
  // default would throw.
  return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The set's name from its manifest text; none for a set without one, or whose manifest is no JSON object.
std::optional<std::string> label_of(std::string_view manifest) {
  const Json j = Json::parse(manifest, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto name = j.find("name");
  if (name == j.end() || !name->is_string()) return std::nullopt;
  return name->get<std::string>();
}

}  // namespace

void to_json(Json& j, const BackupInfo& info) {
  j = Json::object();
  j["dir_name"] = info.dir_name;
  j["path"] = info.path;
  j["manifest"] = info.manifest;
  j["modified_ms"] = info.modified_ms;
  // The key is written even without a name, as null.
  j["name"] = info.name ? Json(*info.name) : Json(nullptr);
}

void to_json(Json& j, const BackupFileOut& file) {
  j = Json::object();
  j["file_name"] = file.file_name;
  j["vps"] = file.vps;
}

Result<BackupFileIn> backup_file_in_from_json(const Json& j) {
  if (!j.is_object()) return fail("a backup file must be an object with file_name and vps");
  const auto name = j.find("file_name");
  if (name == j.end() || !name->is_string()) return fail("a backup file's file_name must be a string");
  const auto vps = j.find("vps");
  // The parser stores -1 as signed and 1.5 as a float, so both fail the type test. The value is
  // read at 64 bits because reading 256 as a byte would wrap it to 0 and let it pass.
  const auto is_byte = [](const Json& b) { return b.is_number_unsigned() && b.get<std::uint64_t>() <= 255; };
  if (vps == j.end() || !vps->is_array() || !std::ranges::all_of(*vps, is_byte)) {
    return fail("a backup file's vps must be an array of numbers 0–255");
  }
  BackupFileIn in{name->get<std::string>(), {}};
  in.vps.reserve(vps->size());
  for (const Json& b : *vps) in.vps.push_back(b.get<std::uint8_t>());
  return in;
}

bool is_backup_name(std::string_view name) {
  const auto allowed = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view(" !-.?_").contains(c);
  };
  // The bytes of a non-ASCII character match none of the ranges, so such a name fails without
  // being decoded.
  return !name.empty() && name.front() != '.' && std::ranges::all_of(name, allowed);
}

Result<std::string> backup_save_all(const Result<fs::path>& app_data_dir, std::string_view stamp,
                                    std::span<const BackupFileIn> files, std::string_view manifest,
                                    const std::optional<std::string>& label) {
  if (!is_backup_name(stamp)) return fail("bad stamp: " + quoted_form(stamp));
  for (const BackupFileIn& file : files) {
    if (!is_backup_name(file.file_name)) return fail("bad file name: " + quoted_form(file.file_name));
    if (file.vps.size() != kImageSize) {
      return fail(fmt::format("{}: vps must be {} bytes, got {}", file.file_name, kImageSize, file.vps.size()));
    }
  }
  // Made before any path is resolved, so a refused label leaves the disk untouched.
  const auto stored_manifest = manifest_with_label(manifest, label);
  if (!stored_manifest) return fail(stored_manifest.error());
  const auto backups = backups_folder(app_data_dir);
  if (!backups) return fail(backups.error());
  const fs::path set = *backups / stamp;
  const std::string taken = fmt::format("backup {} already exists", stamp);
  std::error_code ec;
  // Looks at a link itself, so even one that points nowhere takes the stamp. If the look fails,
  // the status does not count as existing and the mkdir below decides.
  if (fs::exists(fs::symlink_status(set, ec))) return fail(taken);
  // An existing folder is no error here. The set's folder is left out, as the mkdir has to be the
  // one to make it.
  fs::create_directories(*backups, ec);
  if (ec) return fail("create backup dir failed: " + os_error_text(ec));
  // The set's own folder is taken by one mkdir, so a second backup under the same stamp that got past the look
  // above fails here instead of writing into the first one.
  if (::mkdir(set.c_str(), 0777) != 0) {
    if (errno == EEXIST) return fail(taken);
    return fail("create backup dir failed: " + os_error_text(errno));
  }
  for (const BackupFileIn& file : files) {
    if (auto written = replace_file(set / file.file_name, file.vps); !written) {
      return fail(fmt::format("write {} failed: {}", file.file_name, written.error()));
    }
  }
  // Until this succeeds, backup_list skips the folder and backup_delete refuses it, yet it still
  // holds its stamp.
  if (auto written = replace_file(set / kManifest, bytes_of(*stored_manifest)); !written) {
    return fail("write manifest failed: " + written.error());
  }
  return path_text(set);
}

Result<std::vector<BackupInfo>> backup_list(const Result<fs::path>& app_data_dir) {
  const auto backups = backups_folder(app_data_dir);
  if (!backups) return fail(backups.error());
  std::vector<BackupInfo> sets;
  std::error_code ec;
  fs::directory_iterator it(*backups, ec);
  // Only a folder that is not there means no backup was taken yet: one that cannot be read is the user's to mend.
  if (ec == std::errc::no_such_file_or_directory) return sets;
  if (ec) return fail("read backups dir failed: " + os_error_text(ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& dir = it->path();
    std::error_code kind_ec;
    // Follows links, so a linked folder can be a set; loose files are dropped.
    if (!fs::is_directory(dir, kind_ec)) continue;
    const auto bytes = read_file_bytes(dir / kManifest, kSmallFileLimit);
    if (!bytes) continue;
    std::string manifest(bytes->begin(), bytes->end());
    // Text that changes in the conversion was not valid UTF-8, and such a set is skipped, since
    // encoding it as JSON would fail.
    if (lossy_utf8(manifest) != manifest) continue;
    // Taken before the text is moved into the record below.
    std::optional<std::string> label = label_of(manifest);
    sets.push_back(
        {path_text(dir.filename()), path_text(dir), std::move(manifest), modified_ms(dir), std::move(label)});
  }
  // Sets with equal times stay in directory order.
  std::ranges::stable_sort(sets, std::ranges::greater(), &BackupInfo::modified_ms);
  return sets;
}

Result<std::vector<BackupFileOut>> backup_read(const Result<fs::path>& app_data_dir, std::string_view dir_name) {
  const auto set = named_set(app_data_dir, dir_name);
  if (!set) return fail(set.error());
  std::error_code ec;
  fs::directory_iterator it(*set, ec);
  if (ec) return fail("read backup dir failed: " + os_error_text(ec));
  std::vector<BackupFileOut> files;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& path = it->path();
    if (!has_preset_extension(path)) continue;
    // A file that cannot be read as a preset, such as one of 300 bytes, is left out and does not
    // fail the read.
    if (const auto image = read_preset_file(path)) files.push_back({path_text(path.filename()), *image});
  }
  return files;
}

Status backup_delete(const Result<fs::path>& app_data_dir, std::string_view dir_name) {
  const auto set = named_set(app_data_dir, dir_name);
  if (!set) return fail(set.error());
  std::error_code ec;
  // False for a missing set and for a folder named manifest.json as well, so both get this error.
  if (!fs::is_regular_file(*set / kManifest, ec)) return fail("not a backup folder (no manifest.json)");
  // If the set is a link, only the link goes; the folder it points to stays.
  fs::remove_all(*set, ec);
  if (ec) return fail("delete failed: " + os_error_text(ec));
  return {};
}

}  // namespace vorlane::library
