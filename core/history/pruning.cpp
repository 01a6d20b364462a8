/*
 * Decides by calculation alone which entries stay, touching no file. It marks what may go, counts
 * the references to each image, then drops from the oldest until the total meets the goal or
 * nothing droppable is left.
 */
#include "core/history/pruning.hpp"

#include <string_view>

namespace vorlane::history {

std::vector<bool> entries_to_keep(const std::vector<JournalEntry>& entries, const StoreSizes& sizes, std::uint64_t goal,
                                  std::size_t keep_per_target) {
  std::vector<bool> keep(entries.size(), true);
  std::unordered_map<std::string_view, std::size_t> newer;
  std::vector<bool> droppable(entries.size(), false);
  // Walks from the newest, so the counter holds the newer entries of the same target: with a limit
  // of 20, the 20th newest sees 19 and stays, the 21st sees 20 and may go.
  for (std::size_t i = entries.size(); i-- > 0;) droppable[i] = newer[entries[i].target]++ >= keep_per_target;

  std::unordered_map<std::string_view, std::size_t> references;
  for (const auto& e : entries) {
    if (e.before) ++references[*e.before];
    if (e.after) ++references[*e.after];
  }
  std::uint64_t total = sizes.journal;
  for (const auto& [hash, count] : references) {
    if (const auto it = sizes.images.find(std::string(hash)); it != sizes.images.end()) total += it->second;
  }
  const auto release = [&](const std::optional<std::string>& hash) {
    if (!hash || --references[*hash] > 0) return;
    if (const auto it = sizes.images.find(*hash); it != sizes.images.end()) total -= std::min(total, it->second);
  };
  for (std::size_t i = 0; i < entries.size() && total > goal; ++i) {
    if (!droppable[i]) continue;
    keep[i] = false;
    total -= std::min<std::uint64_t>(total, journal_line(entries[i]).size());
    release(entries[i].before);
    release(entries[i].after);
  }
  return keep;
}

}  // namespace vorlane::history
