#pragma once
// Files named on the command line, as the desktop passes a double-clicked preset: each preset is imported into
// the library at start, as if it had been dropped; every other file is left to the page, which handles it as a
// drop of it (a WAV file needs its kind asked, a checksum file goes with its image).

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/import/dropped_import.hpp"
#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::import {

struct OpenedFiles {
  std::vector<DropResult> results;  // one per preset, in the order named
  std::vector<std::string> paths;   // the other files, full paths as text, in the order named
};

// {"results":[DropResult...],"paths":[...]}
void to_json(Json& j, const OpenedFiles& opened);

// `files` are full paths. A library folder that cannot be resolved fails each preset with its text.
OpenedFiles import_opened_files(const Result<std::filesystem::path>& app_data_dir,
                                std::span<const std::filesystem::path> files);

}  // namespace vorlane::import
