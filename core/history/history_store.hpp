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

#include "core/history/image_store.hpp"
#include "core/history/journal.hpp"
#include "core/result.hpp"
#include "core/unique_fd.hpp"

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

// A restore point being recorded. The history folder is locked while this lives, so two writers (two runs of the
// program, or two threads) never interleave and no pruning takes an image stored here before the journal names it.
class Recording {
 public:
  // Errors: "cannot create the history folder: {}", "cannot lock the history folder: {}".
  static Result<Recording> start(const HistoryFolder& folder);

  // Stores an image, synced, unless an intact copy is there; two threads may store at once. Error: "cannot
  // store the image: {}".
  Result<StoredImage> keep(std::span<const std::uint8_t> bytes) const;

  // Makes the names of new images last (`new_images`: keep wrote one of the entry's), then appends the entry (at
  // the present time) and syncs it, and prunes when the store has passed its cap. Error: "cannot write the
  // journal: {}". A failed pruning leaves every restore point and is told on standard error.
  Status finish(JournalEntry entry, bool new_images, const StoreLimits& limits) const;

 private:
  Recording(HistoryFolder folder, UniqueFd lock) : folder_(std::move(folder)), lock_(std::move(lock)) {}

  HistoryFolder folder_;
  UniqueFd lock_;
};

// What a write is about to replace, and what it writes.
struct RestorePoint {
  std::string target;  // "slot:5", "file:NAME.vps"
  std::string cause;
  std::optional<std::span<const std::uint8_t>> before;  // none: nothing is there
  std::optional<std::span<const std::uint8_t>> after;   // none: it is removed
  std::string op;
};

// A whole recording: the images, then the entry. Errors: those of Recording.
Status record(const HistoryFolder& folder, const RestorePoint& point, const StoreLimits& limits = {});

// The journal's size and every image file's size.
struct StoreSize {
  std::uint64_t journal = 0;
  std::uint64_t images = 0;
  std::uint64_t image_files = 0;
};
StoreSize store_size(const HistoryFolder& folder);

}  // namespace vorlane::history
