/*
 * Saves the files an import is about to replace, first to disk and then as bytes in the result, so
 * the caller can put them back from memory. The target folder is made, each file is read and
 * copied, and only when all copies are written are older ones cleared out. An error on the way
 * returns before that clearing.
 */
#include "core/storage/replaced_slot_files.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "core/file_bytes.hpp"
#include "core/storage/apple_double.hpp"
#include "core/storage/wav.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

Result<std::vector<KeptSlotFile>> keep_replaced_slot_files(const Result<fs::path>& app_data_dir,
                                                           std::string_view slot_folder,
                                                           std::span<const fs::path> files) {
  const auto cannot_keep = [](const fs::path& file, std::string_view reason) {
    return fail(fmt::format("could not keep a copy of {} before replacing it: {}", path_text(file.filename()), reason));
  };
  std::vector<KeptSlotFile> kept;
  const auto first = std::ranges::find_if(files, [](const fs::path& f) { return !is_apple_double(f); });
  // With nothing to keep, an unusable app data folder does not stop the import, and copies from an
  // earlier import stay.
  if (first == files.end()) return kept;
  if (!app_data_dir) return cannot_keep(*first, "app data dir: " + app_data_dir.error());
  const fs::path folder = *app_data_dir / kReplacedSlotFilesFolder / slot_folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return cannot_keep(*first, os_error_text(ec));

  for (const fs::path& file : files) {
    if (is_apple_double(file)) continue;
    auto bytes = read_file_bytes(file, kWavFileLimit);
    // A failed read counts as an error only if the name is still there; symlink_status looks at a
    // link itself, not its target.
    if (!bytes) {
      std::error_code gone;
      if (!fs::exists(fs::symlink_status(file, gone))) continue;  // another program took it away meanwhile
      return cannot_keep(file, bytes.error());
    }
    const fs::path copy = folder / file.filename();
    if (const Status written = replace_file(copy, *bytes); !written) return cannot_keep(file, written.error());
    // Listed only once its copy is written, since the clearing below spares just the listed
    // copies.
    kept.push_back({file, copy, std::move(*bytes)});
  }
  // Only the newest copies stay: those of earlier imports into the slot go once these are safe. Hidden names
  // are the temporary files of copies another import is making right now.
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const bool hidden = it->path().filename().native().starts_with('.');
    if (!hidden && std::ranges::none_of(kept, [&](const KeptSlotFile& k) { return k.copy == it->path(); })) {
      // A stale copy that cannot be removed does not fail the import.
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
  return kept;
}

}  // namespace vorlane::storage
