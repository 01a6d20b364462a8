#pragma once
// The ".vps" preset file: the 256-byte image and nothing else, under the extension "vps" in any ASCII case.

#include <filesystem>
#include <optional>

#include "core/library/preset.hpp"

namespace vorlane::library {

// True when the extension of the file name is "vps", ignoring ASCII case (".vps" alone has no extension).
bool has_preset_extension(const std::filesystem::path& path);

// The image in the file, or nothing when it cannot be read or is not exactly 256 bytes long: listings skip such
// files without a word.
std::optional<Image> read_preset_file(const std::filesystem::path& path);

}  // namespace vorlane::library
