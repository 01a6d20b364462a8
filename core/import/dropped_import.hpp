#pragma once
// Files dropped on the window, copied into the library folder of their kind: presets into the library itself,
// WAV files into tables/ or samples/, update images into firmware/ with their ".sha256" sidecars. Each file is
// checked as far as its kind allows and answered on its own; one that fails never stops the others.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::import {

// One dropped file, as the interface sorted it.
struct DropItem {
  std::string path;
  std::string kind;  // "preset", "table", "sample" or "firmware"
};

// What became of one item.
struct DropResult {
  std::string file_name;  // the item path's last component, lossy UTF-8
  std::string kind;
  bool ok = false;                   // stored (with its sidecar, for an image that has one)
  std::optional<std::string> saved;  // the stored file's name; none unless ok
  std::string note;
};

void to_json(Json& j, const DropResult& result);

// Imports the items in order; `method` (the table conversion method, "auto" when none) judges "table" items.
// `app_data_dir` is the application data folder as the OS services resolve it, or their error text. The only
// failures of the whole call come before any item: "unknown table method '{}'" and those of library_dir.
Result<std::vector<DropResult>> import_dropped(const Result<std::filesystem::path>& app_data_dir,
                                               std::span<const DropItem> items, std::optional<std::string_view> method);

}  // namespace vorlane::import
