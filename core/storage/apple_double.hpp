#pragma once
// AppleDouble companions ("._name"): what macOS leaves beside files it writes on a FAT drive. The pedal's
// bootloader and slot scanner trip over them, so they are cleared after every change on the drive.

#include <filesystem>

namespace vorlane::storage {

// True when the last component of `path`, decoded lossily, is at least two bytes and begins with "._".
bool is_apple_double(const std::filesystem::path& path);

// Deletes the AppleDouble files directly inside `folder` (not below it). Every failure is ignored.
void remove_apple_doubles(const std::filesystem::path& folder);

}  // namespace vorlane::storage
