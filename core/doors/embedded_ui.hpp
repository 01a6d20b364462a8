#pragma once
// The built web interface, compiled into the program and served by every front door from its own origin.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vorlane::doors {

struct EmbeddedFile {
  std::string_view path;  // as in the page's URL: "/index.html", "/assets/app.js"
  std::span<const std::uint8_t> bytes;
};

struct EmbeddedAsset {
  std::span<const std::uint8_t> bytes;
  std::string_view mime_type;
};

// Every file of the UI build, sorted by path. Defined by the source generated from ui/dist.
std::span<const EmbeddedFile> embedded_files();

// The file at a URL path (without query or fragment); "/" is "/index.html". None for anything else.
std::optional<EmbeddedAsset> find_embedded_file(std::string_view path);

// The Content-Type for a file name by its extension; application/octet-stream when unknown.
std::string_view mime_type_for(std::string_view path);

}  // namespace vorlane::doors
