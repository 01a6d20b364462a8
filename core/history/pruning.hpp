#pragma once
// Which restore points go when the store has grown past its cap: the oldest first, but never one of the newest
// few of its slot or file, and an image goes with the last entry that refers to it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/history/journal.hpp"

namespace vorlane::history {

// The sizes the store's bytes are counted in: each entry's journal line, and each image file once.
struct StoreSizes {
  std::uint64_t journal = 0;
  std::unordered_map<std::string, std::uint64_t> images;  // by hash
};

// For each entry (oldest first), whether it stays. Entries are dropped oldest first while the journal and the
// images the kept entries refer to take more than `goal` bytes, skipping every entry whose target has fewer than
// `keep_per_target` newer entries.
std::vector<bool> entries_to_keep(const std::vector<JournalEntry>& entries, const StoreSizes& sizes, std::uint64_t goal,
                                  std::size_t keep_per_target);

}  // namespace vorlane::history
