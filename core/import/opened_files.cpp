#include "core/import/opened_files.hpp"

#include "core/text.hpp"

namespace vorlane::import {

namespace fs = std::filesystem;

namespace {

// As the page sorts a drop: the extension after the last dot that is not the first character, in any case; the
// "._" files macOS leaves beside real ones are never presets.
bool is_preset_name(const fs::path& path) {
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  if (name.starts_with("._") || dot == std::string::npos || dot == 0) return false;
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == "vps";
}

}  // namespace

void to_json(Json& j, const OpenedFiles& opened) {
  j = Json::object();
  j["results"] = opened.results;
  j["paths"] = opened.paths;
}

OpenedFiles import_opened_files(const Result<fs::path>& app_data_dir, std::span<const fs::path> files) {
  OpenedFiles opened;
  std::vector<DropItem> presets;
  for (const fs::path& file : files) {
    if (is_preset_name(file)) {
      presets.push_back({file.native(), "preset"});
    } else {
      opened.paths.push_back(path_text(file));
    }
  }
  if (presets.empty()) return opened;
  auto results = import_dropped(app_data_dir, presets, std::nullopt);
  if (results) {
    opened.results = std::move(*results);
    return opened;
  }
  for (const DropItem& item : presets) {
    opened.results.push_back(
        {path_text(fs::path(item.path).filename()), item.kind, false, std::nullopt, results.error()});
  }
  return opened;
}

}  // namespace vorlane::import
