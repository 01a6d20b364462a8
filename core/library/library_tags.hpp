#pragma once
// The player's stars and tags for library files, kept in one index file in the library folder ("tags.json"), so
// the preset files stay the bare images they are. Each entry is kept under the file's name and its sound's
// fingerprint: a file renamed or moved back in finds its entry by its sound, and a file changed by another program
// finds it by its name.
//
// tags.json: {"version": 1, "entries": [{"file_name": "Lead.vps", "fingerprint": "<sha256 hex>",
//             "favourite": true, "tags": ["warm", "live"]}, ...]}

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::library {

inline constexpr std::string_view kTagsIndexName = "tags.json";
inline constexpr std::size_t kMaxTags = 32;
inline constexpr std::size_t kMaxTagLength = 40;      // characters
inline constexpr std::size_t kMaxGoneEntries = 1000;  // entries kept for files that are not in the library now

// What one library file carries, as the page reads it.
struct FileTags {
  std::string file_name;
  bool favourite = false;
  std::vector<std::string> tags;
};

// The result of library_tags_read: {"entries": [{file_name, favourite, tags}, ...]}.
struct TagsListing {
  std::vector<FileTags> entries;
};

void to_json(Json& j, const FileTags& tags);
void to_json(Json& j, const TagsListing& listing);

// One entry of the index file.
struct TagsEntry {
  std::string file_name;
  std::string fingerprint;
  bool favourite = false;
  std::vector<std::string> tags;
};

// A library file as it is now.
struct PresentFile {
  std::string file_name;
  std::string fingerprint;
};

// For each present file, the entry it carries, if any: first the entry under its own name, else an entry of the
// same sound whose file is gone (renamed or moved). No entry goes to two files.
std::vector<std::optional<std::size_t>> match_tags(std::span<const TagsEntry> entries,
                                                   std::span<const PresentFile> files);

// The tags as the player gave them, made fit to keep: white space trimmed at both ends, repeats dropped. Errors:
// "a tag may not be empty", "tag {} is too long: {} characters (at most 40)", "tag {} holds a control character"
// (quoted forms), "too many tags: {} (at most 32)".
Result<std::vector<std::string>> checked_tags(std::span<const std::string> tags);

// In both operations `app_data_dir` is the application data folder as the OS services resolve it, or their error
// text. A damaged index is reported, never taken for an empty one, and never written over: the text names the
// file, which the player may move away to start afresh.

// One entry per library file that has a star or tags, in the library list's order.
Result<TagsListing> library_tags_read(const Result<std::filesystem::path>& app_data_dir);

// Sets one library file's star and tags (none of either removes its entry). Entries of files that are gone are kept
// for their return, the newest kMaxGoneEntries of them. Errors: "bad file name: {}" (quoted
// form), "{} not found", the tag errors above, the index's read errors, "write tags index failed: {}".
Status library_tags_write(const Result<std::filesystem::path>& app_data_dir, std::string_view file_name, bool favourite,
                          std::span<const std::string> tags);

}  // namespace vorlane::library
