#pragma once
// The ".vps" preset file: the 256-byte image and nothing else, under the extension "vps" in any ASCII case.

#include <cstdint>
#include <filesystem>

#include "core/library/preset.hpp"
#include "core/result.hpp"

namespace vorlane::library {

// True when the extension of the file name is "vps", ignoring ASCII case (".vps" alone has no extension).
bool has_preset_extension(const std::filesystem::path& path);

// Preset files and other small files the library reads whole (manifests) are read up to this.
inline constexpr std::uint64_t kSmallFileLimit = std::uint64_t{1} << 20;

// The image in the file; the read's error, or the length rule's when it is not exactly 256 bytes long. Listings
// skip such files without a word.
Result<Image> read_preset_file(const std::filesystem::path& path);

}  // namespace vorlane::library
