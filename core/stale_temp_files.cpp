/*
 * Walks three folders of the app data in turn and deletes leftovers picked by name, file kind and
 * age. An error ends the walk of that folder alone; the next one still gets its turn.
 */
#include "core/stale_temp_files.hpp"

#include "core/user_file.hpp"

namespace vorlane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolders[] = {"library", "staging", "history"};
// library/backups/<set>/ is the deepest folder written into.
constexpr int kDeepestLevel = 2;

}  // namespace

void remove_stale_temp_files(const fs::path& app_data, fs::file_time_type cutoff) {
  for (const char* folder : kFolders) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(app_data / folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code entry_ec;
      // Entries directly in "library" have depth 0, so a file in library/backups/<set>/ has depth
      // 2; directories at that depth are not entered.
      if (it.depth() >= kDeepestLevel && it->is_directory(entry_ec)) {
        it.disable_recursion_pending();
        continue;
      }
      if (!is_temp_file_name(it->path().filename().string()) || !fs::is_regular_file(it->symlink_status(entry_ec))) {
        continue;
      }
      const auto changed = it->last_write_time(entry_ec);
      // A failed last_write_time yields the earliest possible time, which would pass as old.
      if (!entry_ec && changed < cutoff) fs::remove(it->path(), entry_ec);
    }
  }
}

}  // namespace vorlane
