#pragma once
// Backup sets: one folder per snapshot of the pedal's slots under library/backups, named by its stamp, holding
// one preset file per slot and a "manifest.json" written last. The interface takes the snapshot and writes the
// manifest; the core stores, lists, returns and deletes sets, and reads the manifest only for the set's name,
// which it adds to the manifest when the player gives one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/library/preset.hpp"
#include "core/result.hpp"

namespace vorlane::library {

// One listed set.
struct BackupInfo {
  std::string dir_name;  // lossy UTF-8
  std::string path;      // lossy UTF-8
  std::string manifest;  // the text of its manifest.json
  std::uint64_t modified_ms = 0;
  std::optional<std::string> name;  // the player's name for the set, from the manifest's "name"; none in older sets
};

// One file handed in to be stored; its length is checked by backup_save_all.
struct BackupFileIn {
  std::string file_name;
  std::vector<std::uint8_t> vps;
};

// One preset file of a set, returned for a restore.
struct BackupFileOut {
  std::string file_name;
  Image vps{};
};

void to_json(Json& j, const BackupInfo& info);
void to_json(Json& j, const BackupFileOut& file);

// Reads one {"file_name": string, "vps": array of numbers 0-255} argument object.
Result<BackupFileIn> backup_file_in_from_json(const Json& j);

// The name rule for stamps, set folders and their files: not empty, not starting with ".", and only ASCII
// letters, digits, space, "!", "-", ".", "?" and "_". No name that passes can leave its folder.
bool is_backup_name(std::string_view name);

inline constexpr std::size_t kMaxBackupLabel = 80;  // characters

// In every operation, `app_data_dir` is the application data folder as the OS services resolve it, or their
// error text; it is resolved into the library folder after the name checks.

// Stores a new set and gives its folder's path. Every check comes before anything is written. `label` is the
// player's name for the set: trimmed, kept as the manifest's key "name" (added last, or replacing one there); none,
// or nothing left after trimming, stores the manifest as given. Errors: "bad stamp: {}", "bad file name: {}"
// (quoted forms), "{}: vps must be {} bytes, got {}", "backup name is too long: {} characters (at most 80)",
// "backup name {} holds a control character" (quoted form), "a named backup's manifest must be a JSON object",
// "backup {} already exists", "create backup dir failed: {}", "write {} failed: {}", "write manifest failed: {}".
// A failed write is not rolled back: the folder stays without a manifest, so it is no set.
Result<std::string> backup_save_all(const Result<std::filesystem::path>& app_data_dir, std::string_view stamp,
                                    std::span<const BackupFileIn> files, std::string_view manifest,
                                    const std::optional<std::string>& label = std::nullopt);

// The sets, newest first; no backups folder yet gives none (and does not create it).
Result<std::vector<BackupInfo>> backup_list(const Result<std::filesystem::path>& app_data_dir);

// The preset files of one set, in directory order. Errors: "bad dir name: {}" (quoted form),
// "read backup dir failed: {}".
Result<std::vector<BackupFileOut>> backup_read(const Result<std::filesystem::path>& app_data_dir,
                                               std::string_view dir_name);

// Removes one set with everything in it. Errors: "bad dir name: {}" (quoted form),
// "not a backup folder (no manifest.json)", "delete failed: {}".
Status backup_delete(const Result<std::filesystem::path>& app_data_dir, std::string_view dir_name);

}  // namespace vorlane::library
