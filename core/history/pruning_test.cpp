#include "core/history/pruning.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "core/history/history_store.hpp"
#include "core/history/image_store.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::history {
namespace {

std::string hash_of(int n) { return fmt::format("{:064x}", n); }

JournalEntry entry(const std::string& target, int before, int after) {
  return {1, target, "preset_write", hash_of(before), hash_of(after), "op"};
}

std::map<std::string, int> kept_per_target(const std::vector<JournalEntry>& entries, const std::vector<bool>& keep) {
  std::map<std::string, int> kept;
  for (size_t i = 0; i < entries.size(); ++i) kept[entries[i].target] += keep[i];
  return kept;
}

TEST(Pruning, TheNewestOfEachTargetStayWhateverTheGoal) {
  // 30 writes of slot 1 and 5 of slot 2, interleaved, every image its own.
  std::vector<JournalEntry> entries;
  StoreSizes sizes;
  for (int i = 0; i < 35; ++i) {
    entries.push_back(entry(i % 7 == 3 ? "slot:2" : "slot:1", 2 * i, 2 * i + 1));
    sizes.journal += journal_line(entries.back()).size();
    sizes.images[hash_of(2 * i)] = 256;
    sizes.images[hash_of(2 * i + 1)] = 256;
  }
  const auto keep = entries_to_keep(entries, sizes, 0, 20);
  EXPECT_EQ(kept_per_target(entries, keep), (std::map<std::string, int>{{"slot:1", 20}, {"slot:2", 5}}));
  // What stays of slot 1 is its newest.
  int seen = 0;
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].target != "slot:1") continue;
    EXPECT_EQ(keep[i], seen++ < 20) << i;
  }
  // Nothing goes while the store is within its goal, and only so much as takes it there.
  EXPECT_EQ(entries_to_keep(entries, sizes, UINT64_MAX, 20), std::vector<bool>(entries.size(), true));
  const std::uint64_t one = journal_line(entries[0]).size() + 512;
  const std::uint64_t total = sizes.journal + 35 * 512;
  const auto two_gone = entries_to_keep(entries, sizes, total - one - 1, 20);
  EXPECT_EQ(std::count(two_gone.begin(), two_gone.end(), false), 2);
  EXPECT_FALSE(two_gone[0]);
  EXPECT_FALSE(two_gone[1]);
}

TEST(Pruning, AnImageStillReferredToCountsUntilItsLastEntryGoes) {
  // Every write of slot 1 keeps the same two images: dropping one entry frees only its journal line.
  std::vector<JournalEntry> entries;
  StoreSizes sizes{0, {{hash_of(1), 1000}, {hash_of(2), 1000}}};
  for (int i = 0; i < 25; ++i) entries.push_back(entry("slot:1", 1, 2));
  const std::uint64_t line = journal_line(entries[0]).size();
  sizes.journal = 25 * line;
  const auto keep = entries_to_keep(entries, sizes, 2000 + 22 * line, 20);
  EXPECT_EQ(std::count(keep.begin(), keep.end(), false), 3);
}

// The store itself, past a small cap: the journal is rewritten with the newest entries and the images no entry
// names any more are gone.
TEST(Pruning, AFullStoreDropsItsOldestEntriesAndTheirImages) {
  testing::TestFolder app_data;
  const HistoryFolder folder = history_folder(app_data.path()).value();
  const StoreLimits limits{.cap_bytes = 24 * 1024, .keep_per_target = 20};
  for (int i = 0; i < 60; ++i) {
    const std::vector<std::uint8_t> before(256, static_cast<std::uint8_t>(i));
    const std::vector<std::uint8_t> after(256, static_cast<std::uint8_t>(i + 1));
    const std::string target = i % 2 ? "slot:1" : "file:A.vps";
    ASSERT_TRUE(record(folder, {target, "preset_write", before, after, fmt::format("op{}", i)}, limits));
  }
  const StoreSize size = store_size(folder);
  EXPECT_LE(size.journal + size.images, limits.cap_bytes);
  const auto entries = read_journal(folder.journal()).value();
  std::map<std::string, int> per_target;
  for (const auto& e : entries) ++per_target[e.target];
  EXPECT_GE(per_target["slot:1"], 20);
  EXPECT_GE(per_target["file:A.vps"], 20);
  EXPECT_LT(entries.size(), 60u);
  EXPECT_EQ(entries.back().op, "op59");
  // Every image left is named by an entry, and every image an entry names is there.
  std::set<std::string> named;
  for (const auto& e : entries) {
    named.insert(*e.before);
    named.insert(*e.after);
  }
  EXPECT_EQ(testing::names_in(folder.images()), named);
  for (const auto& hash : named) EXPECT_TRUE(load_image(folder.images(), hash)) << hash;
}

}  // namespace
}  // namespace vorlane::history
