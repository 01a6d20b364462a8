#include "core/history/history_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "core/history/pruning.hpp"
#include "core/text.hpp"
#include "core/unique_fd.hpp"
#include "core/user_file.hpp"

namespace vorlane::history {

namespace fs = std::filesystem;

namespace {

// The folder's lock, held while this lives: an exclusive flock of the folder itself, which conflicts between
// threads as well as between processes.
Result<UniqueFd> lock_folder(const fs::path& root) {
  UniqueFd fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return fail(os_error_text(errno));
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  return fd;
}

Status prune(const HistoryFolder& folder, const StoreLimits& limits) {
  const auto entries = read_journal(folder.journal());
  if (!entries) return fail("cannot read the journal: " + entries.error());
  const StoreSize measured = store_size(folder);
  StoreSizes sizes{measured.journal, {}};
  std::error_code ec;
  for (fs::directory_iterator it(folder.images(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    const auto size = it->file_size(size_ec);
    sizes.images[it->path().filename().string()] = size_ec ? 0 : size;
  }
  const std::vector<bool> keep = entries_to_keep(*entries, sizes, limits.cap_bytes / 4 * 3, limits.keep_per_target);
  std::string journal;
  std::unordered_set<std::string> referenced;
  for (size_t i = 0; i < entries->size(); ++i) {
    if (!keep[i]) continue;
    const JournalEntry& e = (*entries)[i];
    journal += journal_line(e);
    if (e.before) referenced.insert(*e.before);
    if (e.after) referenced.insert(*e.after);
  }
  // When every entry stays (no slot or file has enough newer ones yet), the journal is left as it is.
  if (std::ranges::find(keep, false) != keep.end()) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(journal.data());
    if (auto replaced = replace_file(folder.journal(), {data, journal.size()}); !replaced) {
      return fail("cannot rewrite the journal: " + replaced.error());
    }
  }
  // Only once no entry names them may images go; under the lock no write is half done, so whatever else lies
  // here (a temporary file a power cut left) is stray too.
  for (const auto& [name, size] : sizes.images) {
    if (!referenced.contains(name)) fs::remove(folder.images() / name, ec);
  }
  return {};
}

Status prune_if_full(const HistoryFolder& folder, const StoreLimits& limits) {
  const StoreSize size = store_size(folder);
  if (size.journal + size.images <= limits.cap_bytes) return {};
  return prune(folder, limits);
}

}  // namespace

std::uint64_t now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
}

Result<HistoryFolder> history_folder(const Result<fs::path>& app_data_dir) {
  if (!app_data_dir) return fail("app data dir: " + app_data_dir.error());
  return HistoryFolder{*app_data_dir / "history"};
}

StoreSize store_size(const HistoryFolder& folder) {
  StoreSize size;
  std::error_code ec;
  size.journal = fs::file_size(folder.journal(), ec);
  if (ec) size.journal = 0;
  for (fs::directory_iterator it(folder.images(), ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    const auto bytes = it->file_size(size_ec);
    if (size_ec) continue;
    size.images += bytes;
    ++size.image_files;
  }
  return size;
}

Result<Recording> Recording::start(const HistoryFolder& folder) {
  std::error_code ec;
  fs::create_directories(folder.images(), ec);
  if (ec) return fail("cannot create the history folder: " + os_error_text(ec));
  auto lock = lock_folder(folder.root);
  if (!lock) return fail("cannot lock the history folder: " + lock.error());
  return Recording(folder, std::move(*lock));
}

Result<StoredImage> Recording::keep(std::span<const std::uint8_t> bytes) const {
  auto stored = store_image(folder_.images(), bytes);
  if (!stored) return fail("cannot store the image: " + stored.error());
  return stored;
}

Status Recording::finish(JournalEntry entry, bool new_images, const StoreLimits& limits) const {
  // One sync of the folder makes the names of all new images last.
  const auto& named = entry.before ? entry.before : entry.after;
  if (new_images && named) sync_folder_of(folder_.images() / *named);
  entry.at_ms = now_ms();
  const auto size = append_to_journal(folder_.journal(), entry);
  if (!size) return fail("cannot write the journal: " + size.error());

  // The store is measured each time the journal grows past another 64th of the cap: often enough to hold it
  // near the cap, rarely enough that a write does not list every image.
  const std::uint64_t step = std::max<std::uint64_t>(limits.cap_bytes / 64, 1);
  const std::uint64_t grown_from = *size - std::min<std::uint64_t>(*size, journal_line(entry).size());
  if (grown_from / step != *size / step) {
    if (auto pruned = prune_if_full(folder_, limits); !pruned) {
      fmt::print(stderr, "vorlane-librarian: restore points not pruned: {}\n", pruned.error());
    }
  }
  return {};
}

Status record(const HistoryFolder& folder, const RestorePoint& point, const StoreLimits& limits) {
  auto recording = Recording::start(folder);
  if (!recording) return fail(recording.error());
  JournalEntry entry{0, point.target, point.cause, std::nullopt, std::nullopt, point.op};
  bool new_images = false;
  for (auto [bytes, hash] : {std::pair{&point.before, &entry.before}, std::pair{&point.after, &entry.after}}) {
    if (!*bytes) continue;
    auto kept = recording->keep(**bytes);
    if (!kept) return fail(kept.error());
    *hash = std::move(kept->hash);
    new_images = new_images || kept->written;
  }
  return recording->finish(std::move(entry), new_images, limits);
}

}  // namespace vorlane::history
