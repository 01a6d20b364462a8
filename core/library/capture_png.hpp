#pragma once
// Saving a picture of the pedal's screen copy, which the interface encodes as a PNG.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane::library {

// Saves an encoded PNG as "oledcap_<name>.png" under a free name in Downloads and gives its path.
// `downloads_dir` is HOME joined with "Downloads" as the OS services give it, or their error text.
// Errors: "not a PNG (bad signature)" (nothing written), and those of save_to_downloads.
Result<std::string> save_capture_png(const Result<std::filesystem::path>& downloads_dir,
                                     std::span<const std::uint8_t> png, std::string_view name);

}  // namespace vorlane::library
