/*
 * Looks up the page's files in the table compiled into the program and pairs their bytes with a
 * content type chosen by extension.
 */
#include "core/doors/embedded_ui.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace vorlane::doors {

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes = {{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  for (const auto& [extension, type] : kTypes) {
    // Case counts, and the dot is part of the match: "x.woff" does not match ".woff2".
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

std::optional<EmbeddedAsset> find_embedded_file(std::string_view path) {
  if (path == "/") path = "/index.html";
  const auto files = embedded_files();
  const auto it = std::ranges::lower_bound(files, path, {}, &EmbeddedFile::path);
  // The search yields the first path not less than the one asked for: "/index.htm" lands on
  // "/index.html", so equality is checked too.
  if (it == files.end() || it->path != path) return std::nullopt;
  return EmbeddedAsset{it->bytes, mime_type_for(path)};
}

}  // namespace vorlane::doors
