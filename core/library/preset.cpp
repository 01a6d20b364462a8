/*
 * Reads and writes the fields of a preset image, and decodes the slot description sent over the
 * link. The Image type fixes the length, so once image_from_bytes has accepted the bytes, the
 * fixed offsets need no further checks. decode_name serves both the image and the slot
 * description, so a name reads the same from either.
 */
#include "core/library/preset.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/text.hpp"

namespace vorlane::library {

Result<Image> image_from_bytes(std::span<const std::uint8_t> vps) {
  if (vps.size() != kImageSize)
    return fail(fmt::format("vps must be exactly {} bytes, got {}", kImageSize, vps.size()));
  Image image;
  std::ranges::copy(vps, image.begin());
  return image;
}

Image with_name(Image image, std::string_view name) {
  size_t pos = 0;
  for (size_t i = 0; i < kNameLength; ++i) {
    // next_code_point advances pos. The mask keeps the low seven bits, so "é" (U+00E9) is stored
    // as 0x69, which reads back as "i".
    image[kNameOffset + i] = pos < name.size() ? static_cast<std::uint8_t>(next_code_point(name, pos) & 0x7F) : 0;
  }
  return image;
}

std::string decode_name(std::span<const std::uint8_t> name_field) {
  // The mask 0xDF clears bit 5, so 0x20 and 0x00 both come out as 0. Spaces inside the name stay,
  // as the scan stops at the last other byte.
  size_t end = name_field.size();
  while (end > 0 && (name_field[end - 1] & 0xDF) == 0) --end;
  return lossy_utf8(std::string_view(reinterpret_cast<const char*>(name_field.data()), end));
}

std::string image_name(const Image& image) { return decode_name(std::span(image).subspan(kNameOffset, kNameLength)); }

std::uint16_t image_color(const Image& image) {
  return static_cast<std::uint16_t>(image[kColorOffset] << 8 | image[kColorOffset + 1]);
}

Rgb8 rgb565_to_rgb8(std::uint16_t color) {
  // Nearest integer of v * 255 / max; max is odd, so there are no ties to break.
  const auto scale = [](unsigned v, unsigned max) { return static_cast<std::uint8_t>((v * 255 + max / 2) / max); };
  // Green has six bits, hence 63. A green of 32 gives (32 * 255 + 31) / 63 = 130, and a red of 16
  // gives (16 * 255 + 15) / 31 = 132.
  return {scale(color >> 11, 31), scale((color >> 5) & 0x3F, 63), scale(color & 0x1F, 31)};
}

std::uint16_t crc16_ccitt_false(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : bytes) {
    // The byte enters at the top because bits leave from the top, highest first. Empty input
    // leaves 0xFFFF.
    crc ^= static_cast<std::uint16_t>(byte << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
  }
  return crc;
}

void to_json(Json& j, const PresetMeta& meta) {
  j = Json::object();
  j["slot"] = meta.slot;
  j["exists"] = meta.exists;
  j["name"] = meta.name;
  j["color"] = meta.color;
}

Result<PresetMeta> decode_preset_meta(std::span<const std::uint8_t> payload) {
  // The highest index read below is 44, so 45 bytes is the shortest payload that will do.
  if (payload.size() <= 44) return fail(fmt::format("PRESET_META_READ response too short: {}", payload.size()));
  return PresetMeta{
      .slot = payload[1],
      .exists = payload[2] != 0,
      .name = decode_name(payload.subspan(3, kNameLength)),
      .color = static_cast<std::uint16_t>(payload[43] << 8 | payload[44]),
  };
}

}  // namespace vorlane::library
