#pragma once
// The history folder beside the library in the application data folder: the images of the restore points
// ("history/images/<sha256>") and their journal ("history/journal.jsonl"). Recording and pruning hold the folder's
// lock, so two writers (two runs of the program, or two threads) never interleave; readers need none, since the
// journal only grows or is replaced whole.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/history/journal.hpp"
#include "core/result.hpp"

namespace vorlane::history {

struct StoreLimits {
  // Past this size (the journal and every image), old restore points are pruned, down to three quarters of it.
  std::uint64_t cap_bytes = std::uint64_t{256} << 20;
  // So many of each slot's or file's newest restore points always stay.
  std::size_t keep_per_target = 20;
};

struct HistoryFolder {
  std::filesystem::path root;
  std::filesystem::path images() const { return root / "images"; }
  std::filesystem::path journal() const { return root / "journal.jsonl"; }
};

// The "history" folder of the application data folder; `app_data_dir` is the folder as the OS services resolve
// it, or their error text. Errors: "app data dir: {}".
Result<HistoryFolder> history_folder(const Result<std::filesystem::path>& app_data_dir);

// The present time as the journal gives it: milliseconds since 1970 (0 before).
std::uint64_t now_ms();

// What a write is about to replace, and what it writes.
struct RestorePoint {
  std::string target;  // "slot:5", "file:NAME.vps"
  std::string cause;
  std::optional<std::span<const std::uint8_t>> before;  // none: nothing is there
  std::optional<std::span<const std::uint8_t>> after;   // none: it is removed
  std::string op;
};

// Stores the images, then appends the entry (at the present time), each synced before the next step, and prunes
// when the store has passed its cap. Errors: "cannot create the history folder: {}", "cannot lock the history
// folder: {}", "cannot store the image: {}", "cannot write the journal: {}". A failed pruning leaves every restore
// point and is told on standard error.
Status record(const HistoryFolder& folder, const RestorePoint& point, const StoreLimits& limits = {});

// Prunes the store when it takes more than the cap. Error: the step that failed, with the OS error text.
Status prune_if_full(const HistoryFolder& folder, const StoreLimits& limits);

// The journal's size and every image file's size.
struct StoreSize {
  std::uint64_t journal = 0;
  std::uint64_t images = 0;
  std::uint64_t image_files = 0;
};
StoreSize store_size(const HistoryFolder& folder);

}  // namespace vorlane::history
