#pragma once
// Copies of the slot files an import replaces, kept in the app data folder ("replaced slot files/TABLE4"): the
// file on the pedal may exist nowhere else, and the new one may fail to arrive after the old one is gone.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::storage {

inline constexpr std::string_view kReplacedSlotFilesFolder = "replaced slot files";

struct KeptSlotFile {
  std::filesystem::path on_drive;
  std::filesystem::path copy;  // in the app data folder
  std::vector<std::uint8_t> bytes;
};

// Copies each of `files` but the AppleDouble companions (the Finder's leftovers) into the app data folder's
// "replaced slot files/<slot_folder>" folder, where they replace the copies an earlier import kept. A file gone
// since it was listed is passed over. Errors: the app data folder's, "could not keep a copy of {} before
// replacing it: {}" with the file's name; the slot then must not be touched.
Result<std::vector<KeptSlotFile>> keep_replaced_slot_files(const Result<std::filesystem::path>& app_data_dir,
                                                           std::string_view slot_folder,
                                                           std::span<const std::filesystem::path> files);

}  // namespace vorlane::storage
