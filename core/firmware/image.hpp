#pragma once
// The pedal's update image: an 8-byte header (magic, type nibble, NOR target address) and the payload. The
// bootloader trusts the header alone, so these checks are all that stands between a bad file and the flash.

#include <cstdint>
#include <span>
#include <string>

#include "core/result.hpp"

namespace vorlane::firmware {

inline constexpr std::uint32_t kAppAreaLimit = 0x1E0000;  // largest firmware payload, 1920 KB
inline constexpr std::uint32_t kFatAreaStart = 0x01680000;
inline constexpr std::uint32_t kNorGranule = 0x10000;
// The largest file read whole as an image: well above the largest one the pedal takes (a NOR image that ends
// at the FAT area), so that every image it refuses is refused with the reason.
inline constexpr std::uint64_t kImageFileLimit = std::uint64_t{64} << 20;

// The image's description ("firmware update image (N KB)", "NOR data update image (→ 0xADDRESS, N KB)") or why
// the pedal would refuse it.
Result<std::string> validate_fw_bin(std::span<const std::uint8_t> bytes);

}  // namespace vorlane::firmware
