/*
 * Keeps stars and tags in a JSON index beside the preset files and joins them to the files found
 * on disk. Reading and writing both go through resolve, which loads the index, lists and
 * fingerprints the files, and pairs the two with match_tags; positions in its result tie the lists
 * together. A read turns the pairs into a listing and saves nothing, while a write changes one
 * entry, prunes the list and replaces the whole index. A failure along the way is returned before
 * the index is written.
 */
#include "core/library/library_tags.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "core/file_bytes.hpp"
#include "core/library/fingerprint.hpp"
#include "core/library/library.hpp"
#include "core/library/player_label.hpp"
#include "core/library/preset_library.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::library {

namespace fs = std::filesystem;

namespace {

// Written into the file and compared on reading. Another number is refused, so an index of a
// different format is neither misread nor overwritten.
constexpr int kIndexVersion = 1;
// Far above what thousands of tagged files take; a bound so that a stray huge file is not read whole.
constexpr std::uint64_t kIndexLimit = std::uint64_t{64} << 20;

// The path travels with the entries, so write_index replaces the same file that read_index looked
// at.
struct Index {
  fs::path path;
  std::vector<TagsEntry> entries;
};

// Each type is checked before `get`, which would throw on a mismatch. Members beyond these four
// are ignored, and so are lost at the next write.
Result<TagsEntry> entry_from_json(const Json& j) {
  if (!j.is_object()) return fail("expected an object");
  TagsEntry entry;
  const auto name = j.find("file_name");
  const auto fingerprint = j.find("fingerprint");
  const auto favourite = j.find("favourite");
  const auto tags = j.find("tags");
  if (name == j.end() || !name->is_string()) return fail("`file_name` must be a string");
  if (fingerprint == j.end() || !fingerprint->is_string()) return fail("`fingerprint` must be a string");
  if (favourite == j.end() || !favourite->is_boolean()) return fail("`favourite` must be true or false");
  if (tags == j.end() || !tags->is_array() || !std::ranges::all_of(*tags, &Json::is_string)) {
    return fail("`tags` must be an array of strings");
  }
  entry.file_name = name->get<std::string>();
  entry.fingerprint = fingerprint->get<std::string>();
  entry.favourite = favourite->get<bool>();
  for (const Json& tag : *tags) entry.tags.push_back(tag.get<std::string>());
  return entry;
}

// Has to write each member that entry_from_json requires, under the same key, or the next read
// reports the index as damaged.
Json entry_json(const TagsEntry& entry) {
  Json j = Json::object();
  j["file_name"] = entry.file_name;
  j["fingerprint"] = entry.fingerprint;
  j["favourite"] = entry.favourite;
  j["tags"] = entry.tags;
  return j;
}

// One bad entry fails the whole read: if it were skipped here, the next write would erase it from
// the file.
Result<Index> read_index(const fs::path& library) {
  Index index{library / kTagsIndexName, {}};
  const std::string where = path_text(index.path);
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing goes on to the read
  // and its error instead of passing for an empty index.
  if (!fs::exists(fs::symlink_status(index.path, ec))) return index;  // nothing tagged yet
  const auto bytes = read_file_bytes(index.path, kIndexLimit);
  if (!bytes) return fail(fmt::format("tags index {} cannot be read: {}", where, bytes.error()));
  const auto damaged = [&](std::string_view why) {
    return fail(fmt::format("tags index {} is damaged ({}); move it away to start a new one", where, why));
  };
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
  const Json j = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (j.is_discarded()) return damaged("not valid JSON");
  if (!j.is_object()) return damaged("expected an object with `version` and `entries`");
  const auto version = j.find("version");
  // Both -1 and 1.0 fail here as damage, while 2 passes and is refused below as another format.
  if (version == j.end() || !version->is_number_unsigned()) return damaged("`version` must be a number");
  if (version->get<std::uint64_t>() != kIndexVersion) {
    return fail(fmt::format("tags index {} is of format {}, which this version does not know; a newer version wrote it",
                            where, version->dump()));
  }
  const auto entries = j.find("entries");
  if (entries == j.end() || !entries->is_array()) return damaged("`entries` must be an array");
  for (size_t i = 0; i < entries->size(); ++i) {
    auto entry = entry_from_json((*entries)[i]);
    if (!entry) return damaged(fmt::format("entry {}: {}", i, entry.error()));
    index.entries.push_back(std::move(*entry));
  }
  return index;
}

// Rewrites the file from memory, so an entry left out of the list is gone from disk afterwards.
Status write_index(const Index& index) {
  Json j = Json::object();
  j["version"] = kIndexVersion;
  j["entries"] = Json::array();
  for (const TagsEntry& entry : index.entries) j["entries"].push_back(entry_json(entry));
  const std::string text = j.dump(2) + "\n";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (auto written = replace_file(index.path, bytes); !written) {
    return fail("write tags index failed: " + written.error());
  }
  return {};
}

// The library's preset files now, with their index and the entry each carries.
struct Resolved {
  std::vector<LibraryEntry> files;
  Index index;
  // matches[f] belongs to files[f] and holds a position in index.entries, so neither list may be
  // reordered or shortened while this is in use.
  std::vector<std::optional<size_t>> matches;
};

// The index is read first, so a damaged one fails before the preset files are read and hashed.
// Updated names and fingerprints stay in memory: only library_tags_write saves them.
Result<Resolved> resolve(const Result<fs::path>& app_data_dir) {
  const auto library = library_dir(app_data_dir);
  if (!library) return fail(library.error());
  auto index = read_index(*library);
  if (!index) return fail(index.error());
  auto files = library_list(app_data_dir);
  if (!files) return fail(files.error());
  std::vector<PresentFile> present;
  present.reserve(files->size());
  for (const LibraryEntry& file : *files) present.push_back({file.file_name, sound_fingerprint(file.vps)});
  auto matches = match_tags(index->entries, present);
  // Entries that found their file again under another name or sound are kept under what it is now.
  for (size_t f = 0; f < present.size(); ++f) {
    if (!matches[f]) continue;
    TagsEntry& entry = index->entries[*matches[f]];
    // A match by name can differ only in the fingerprint and one by sound only in the name, so
    // setting both covers either case.
    entry.file_name = present[f].file_name;
    entry.fingerprint = present[f].fingerprint;
  }
  return Resolved{std::move(*files), std::move(*index), std::move(matches)};
}

}  // namespace

void to_json(Json& j, const FileTags& tags) {
  j = Json::object();
  j["file_name"] = tags.file_name;
  j["favourite"] = tags.favourite;
  j["tags"] = tags.tags;
}

// Assigning the vector runs the FileTags overload above for each element.
void to_json(Json& j, const TagsListing& listing) {
  j = Json::object();
  j["entries"] = listing.entries;
}

// Names are settled for all files before sounds are tried, or a copy listed early could take the
// entry of a file that still has its own name. With entries A.vps (sound x) and B.vps (sound y)
// and files C.vps (y) and A.vps (z), A.vps takes entry 0 by name although its sound changed, then
// C.vps takes entry 1 by sound, which gives {1, 0}.
std::vector<std::optional<size_t>> match_tags(std::span<const TagsEntry> entries, std::span<const PresentFile> files) {
  std::vector<std::optional<size_t>> matches(files.size());
  std::vector<bool> taken(entries.size(), false);
  std::unordered_map<std::string_view, size_t> by_name;
  // try_emplace keeps the first of two entries with one name; the later one stays untaken and can
  // still be found by its sound.
  for (size_t e = 0; e < entries.size(); ++e) by_name.try_emplace(entries[e].file_name, e);
  for (size_t f = 0; f < files.size(); ++f) {
    if (auto it = by_name.find(files[f].file_name); it != by_name.end()) {
      matches[f] = it->second;
      taken[it->second] = true;
    }
  }
  // What is left untaken belongs to no file of its name: those files are gone, and their sounds may be here.
  std::multimap<std::string_view, size_t> by_sound;
  for (size_t e = 0; e < entries.size(); ++e) {
    if (!taken[e]) by_sound.emplace(entries[e].fingerprint, e);
  }
  for (size_t f = 0; f < files.size(); ++f) {
    if (matches[f]) continue;
    if (auto it = by_sound.find(files[f].fingerprint); it != by_sound.end()) {
      matches[f] = it->second;
      // Erased so that a second file of the same sound gets another entry or none.
      by_sound.erase(it);
    }
  }
  return matches;
}

// The count is taken before repeats are dropped, so 33 equal tags are refused. Repeats are
// compared after trimming and byte for byte: "live" and " live " are one tag, "Live" is another.
Result<std::vector<std::string>> checked_tags(std::span<const std::string> tags) {
  if (tags.size() > kMaxTags) return fail(fmt::format("too many tags: {} (at most {})", tags.size(), kMaxTags));
  std::vector<std::string> kept;
  for (const std::string& given : tags) {
    PlayerLabel tag = player_label(given);
    if (tag.text.empty()) return fail("a tag may not be empty");
    if (tag.has_control) return fail(fmt::format("tag {} holds a control character", quoted_form(given)));
    if (tag.characters > kMaxTagLength) {
      return fail(fmt::format("tag {} is too long: {} characters (at most {})", quoted_form(given), tag.characters,
                              kMaxTagLength));
    }
    if (std::ranges::find(kept, tag.text) == kept.end()) kept.push_back(std::move(tag.text));
  }
  return kept;
}

Result<TagsListing> library_tags_read(const Result<fs::path>& app_data_dir) {
  const auto resolved = resolve(app_data_dir);
  if (!resolved) return fail(resolved.error());
  TagsListing listing;
  for (size_t f = 0; f < resolved->files.size(); ++f) {
    if (!resolved->matches[f]) continue;
    const TagsEntry& entry = resolved->index.entries[*resolved->matches[f]];
    // library_tags_write stores no such entry, but an index changed elsewhere may hold one.
    if (!entry.favourite && entry.tags.empty()) continue;
    listing.entries.push_back({resolved->files[f].file_name, entry.favourite, entry.tags});
  }
  return listing;
}

// The name and the tags are checked before the disk is touched. The file must be in the library
// list, so one of the wrong length is reported as not found even though it exists.
Status library_tags_write(const Result<fs::path>& app_data_dir, std::string_view file_name, bool favourite,
                          std::span<const std::string> tags) {
  if (!is_safe_library_file(file_name)) return fail("bad file name: " + quoted_form(file_name));
  auto kept = checked_tags(tags);
  if (!kept) return fail(kept.error());
  auto resolved = resolve(app_data_dir);
  if (!resolved) return fail(resolved.error());
  const auto file = std::ranges::find(resolved->files, file_name, &LibraryEntry::file_name);
  if (file == resolved->files.end()) return fail(fmt::format("{} not found", file_name));
  auto& entries = resolved->index.entries;
  const auto match = resolved->matches[static_cast<size_t>(file - resolved->files.begin())];
  if (match) {
    entries[*match].favourite = favourite;
    entries[*match].tags = std::move(*kept);
  } else {
    entries.push_back({file->file_name, sound_fingerprint(file->vps), favourite, std::move(*kept)});
  }
  // The entries of gone files wait for them to come back, but not without end: past the bound the ones that have
  // waited longest (nearest the front, as new entries go to the end) go first.
  std::vector<bool> present(entries.size(), false);
  for (const auto& m : resolved->matches) {
    if (m) present[*m] = true;
  }
  if (!match) present.back() = true;  // the entry just added
  // With 1002 gone entries, none of them empty, the first two are dropped, `gone` falls to 1000
  // and the rest stay. An empty gone entry is dropped whatever the count.
  size_t gone = static_cast<size_t>(std::ranges::count(present, false));
  std::vector<TagsEntry> kept_entries;
  for (size_t e = 0; e < entries.size(); ++e) {
    const bool empty = !entries[e].favourite && entries[e].tags.empty();
    if (!present[e] && (empty || gone > kMaxGoneEntries)) {
      --gone;
      continue;
    }
    // A present file's entry that lost its star and tags is left out here; `gone` never counted it
    // and so does not change.
    if (!empty) kept_entries.push_back(std::move(entries[e]));
  }
  // From here on the positions in `matches` no longer fit the entries.
  entries = std::move(kept_entries);
  return write_index(resolved->index);
}

}  // namespace vorlane::library
