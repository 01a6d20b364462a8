#pragma once
// The 256-byte preset image: byte k is parameter k, with the name at 180-219 and the RGB565 colour at 220-221.
// Nothing here normalises an image; bytes that no rule names pass through unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::library {

inline constexpr std::size_t kImageSize = 256;
inline constexpr std::size_t kNameOffset = 180;
inline constexpr std::size_t kNameLength = 40;
inline constexpr std::size_t kColorOffset = 220;

using Image = std::array<std::uint8_t, kImageSize>;

// The length rule of every command that takes an image:
// "vps must be exactly 256 bytes, got N".
Result<Image> image_from_bytes(std::span<const std::uint8_t> vps);

// A copy of `image` with the name field rewritten: character i (a UTF-8 code point) AND 0x7F, then 0x00 to the
// end of the field; a name longer than the field is cut.
Image with_name(Image image, std::string_view name);

// The core's reading of a name field: trailing 0x00 and 0x20 bytes dropped, the rest as lossy UTF-8.
std::string decode_name(std::span<const std::uint8_t> name_field);
std::string image_name(const Image& image);

std::uint16_t image_color(const Image& image);

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// The plain RGB565 to 8-bit conversion, each channel to the nearest integer.
Rgb8 rgb565_to_rgb8(std::uint16_t color);

// CRC-16/CCITT-FALSE: poly 0x1021, init 0xFFFF, not reflected, no final XOR. The image checksum of the link.
std::uint16_t crc16_ccitt_false(std::span<const std::uint8_t> bytes);

// One slot, as PRESET_META_READ describes it.
struct PresetMeta {
  std::uint8_t slot = 0;
  bool exists = false;
  std::string name;
  std::uint16_t color = 0;
};

void to_json(Json& j, const PresetMeta& meta);

// Reads a PRESET_META_READ response payload whose status byte has been checked:
// 1 slot, 2 exists flag, 3-42 name, 43-44 colour (big-endian); later bytes are ignored.
// "PRESET_META_READ response too short: N" for 44 bytes or fewer.
Result<PresetMeta> decode_preset_meta(std::span<const std::uint8_t> payload);

}  // namespace vorlane::library
