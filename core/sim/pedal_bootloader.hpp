#pragma once
// The virtual pedal's bootloader: when the pedal starts after its drive was ejected, it takes the first ".bin"
// of the drive's Firmware folder and, when the image is good, installs it and deletes it. A bad image, or
// AppleDouble junk found first, is left alone and the pedal starts unchanged.

#include <filesystem>

#include "core/sim/pedal_state.hpp"

namespace vorlane::sim {

// The firmware the pedal runs after starting with `drive_folder` as its drive. A firmware image moves the
// version on by one patch level (the image carries no version of its own); a NOR data image is installed
// without changing it.
FirmwareVersion run_bootloader(const std::filesystem::path& drive_folder, FirmwareVersion current);

}  // namespace vorlane::sim
