#pragma once
// The history's journal: one JSON line per restore point, appended and synced before the write it guards, so it
// only ever grows at its end. A power cut can leave a torn last line; reading skips every line that does not
// parse, and the next append starts on a line of its own.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::history {

struct JournalEntry {
  std::uint64_t at_ms = 0;
  std::string target;                 // "slot:5" or "file:NAME.vps"
  std::string cause;                  // the command that made the write
  std::optional<std::string> before;  // SHA-256 (lower-case hex) of the image replaced; none: nothing was there
  std::optional<std::string> after;   // of the image written; none: the file was removed
  std::string op;                     // groups the entries of one operation
  bool operator==(const JournalEntry&) const = default;
};

// The entry as one line, keys in the order at_ms, target, cause, before, after, op, ending in "\n".
std::string journal_line(const JournalEntry& entry);

// Every line of a journal's text that holds an entry, oldest first.
std::vector<JournalEntry> parse_journal(std::string_view text);

// The entries of the journal file, oldest first; none when there is no journal yet. Error: the OS error text.
Result<std::vector<JournalEntry>> read_journal(const std::filesystem::path& path);

// Appends the entry and syncs it to the disk, creating the journal when it is missing; gives the journal's size
// afterwards. Error: the OS error text.
Result<std::uint64_t> append_to_journal(const std::filesystem::path& path, const JournalEntry& entry);

}  // namespace vorlane::history
