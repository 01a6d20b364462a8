/*
 * Keeps the library's own folder of images: creates it when needed, lists its images with their
 * check results, and shows it to the user. Both operations go through local_fw_dir first, so the
 * folder exists before it is read or opened.
 */
#include "core/firmware/local_firmware.hpp"

#include <algorithm>
#include <ranges>

#include "core/firmware/image_files.hpp"
#include "core/library/library.hpp"
#include "core/storage/apple_double.hpp"
#include "core/text.hpp"

namespace vorlane::firmware {

namespace fs = std::filesystem;

Result<fs::path> local_fw_dir(const Result<fs::path>& app_data_dir) {
  auto library = library::library_dir(app_data_dir);
  if (!library) return library;
  fs::path dir = *library / kLocalFolderName;
  std::error_code ec;
  // A folder that already exists is not an error, so this can run on every call.
  fs::create_directories(dir, ec);
  if (ec) return fail("create firmware dir failed: " + os_error_text(ec));
  return dir;
}

Result<std::vector<FwEntry>> storage_fw_local_list(const Result<fs::path>& app_data_dir) {
  const auto dir = local_fw_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  const auto bins = list_fw_bins(*dir);
  if (!bins) return fail(bins.error());
  std::vector<FwEntry> entries;
  for (const fs::path& path : *bins) {
    // Left out before fw_entry, so these files are not even read; storage_fw_status shows them
    // instead.
    if (!storage::is_apple_double(path)) entries.push_back(fw_entry(path));
  }
  // The names are lossy text, so two different files may show the same one; the stable sort then
  // keeps them in path order.
  std::ranges::stable_sort(entries, std::ranges::less(), &FwEntry::file_name);
  return entries;
}

Result<std::string> storage_fw_local_reveal(const Result<fs::path>& app_data_dir,
                                            const std::function<Status(const fs::path&)>& reveal) {
  const auto dir = local_fw_dir(app_data_dir);
  if (!dir) return fail(dir.error());
  // A failure to show the folder fails the call, though the folder itself has been created by
  // then.
  if (const Status shown = reveal(*dir); !shown) return fail("open failed: " + shown.error());
  return path_text(*dir);
}

}  // namespace vorlane::firmware
