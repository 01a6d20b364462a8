/*
 * Checks the preset image rules on bytes in memory: the 256-byte length, the 40-byte name field at
 * 180-219, the colour at 220-221 and the checksum, then the decoding of a preset's metadata from a
 * device response. Expected values are written out by hand rather than computed with the code
 * under test. Reading and writing a name are tested apart because they are not exact inverses:
 * writing keeps trailing spaces, reading drops them.
 */
#include "core/library/preset.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace vorlane::library {
namespace {

// An image whose every byte differs from its neighbours, so a write to the wrong offset shows.
Image counting_image() {
  Image image;
  std::iota(image.begin(), image.end(), std::uint8_t{0});
  return image;
}

// The bytes around the given ones stay zero. The text must fit between kNameOffset and the end of
// the image, as the copy has no bound of its own.
Image image_with_name_bytes(std::string_view bytes) {
  Image image{};
  std::ranges::copy(bytes, image.begin() + kNameOffset);
  return image;
}

TEST(PresetImage, LengthRuleTakesOnlyExactly256Bytes) {
  EXPECT_EQ(image_from_bytes(std::vector<std::uint8_t>(255)).error(), "vps must be exactly 256 bytes, got 255");
  EXPECT_EQ(image_from_bytes(std::vector<std::uint8_t>(257)).error(), "vps must be exactly 256 bytes, got 257");
  EXPECT_EQ(image_from_bytes({}).error(), "vps must be exactly 256 bytes, got 0");
  const Image image = counting_image();
  EXPECT_EQ(image_from_bytes(image), image);
}

TEST(PresetImage, AllZeroImageHasNoNameAndBlackColour) {
  const Image image{};
  EXPECT_EQ(image_name(image), "");
  EXPECT_EQ(image_color(image), 0);
}

// Starting from the counting image shows two things at once: the bytes outside the field survive,
// and the unused rest of the field is cleared to zero instead of keeping old content. U+00E9 has
// two bytes in UTF-8 but takes one in the field, 0xE9 AND 0x7F = 0x69, the letter "i".
TEST(PresetImage, WritingANameTouchesOnlyTheNameField) {
  const struct {
    std::string name;
    std::string field;  // the 40 bytes expected at 180-219
  } cases[] = {
      {"LEAD", "LEAD" + std::string(36, '\0')},
      {"", std::string(40, '\0')},
      {std::string(40, 'X'), std::string(40, 'X')},
      {std::string(39, 'A') + "BCD", std::string(39, 'A') + "B"},  // cut to 40 without a word
      {"A B  ", "A B  " + std::string(35, '\0')},
      {"\xC3\xA9!", std::string("\x69!") + std::string(38, '\0')},  // U+00E9 AND 0x7F is one byte
  };
  for (const auto& c : cases) {
    const Image written = with_name(counting_image(), c.name);
    Image expected = counting_image();
    std::ranges::copy(c.field, expected.begin() + kNameOffset);
    EXPECT_EQ(written, expected) << c.name;
  }
}

// Only the end is trimmed, so a zero does not end the name early. A byte outside ASCII, such as
// 0xB7, reads as U+FFFD.
TEST(PresetImage, CoreNameRuleDropsOnlyTrailingSpacesAndZeros) {
  const struct {
    std::string field;
    std::string name;
  } cases[] = {
      {"A B  ", "A B"},
      {std::string(40, ' '), ""},
      {std::string("A\0 \0B", 5), std::string("A\0 \0B", 5)},  // interior zeros and spaces stay
      {"NAME\xB7X", "NAME\xEF\xBF\xBDX"},
      {std::string(40, 'Z'), std::string(40, 'Z')},
  };
  for (const auto& c : cases) {
    Image image = image_with_name_bytes(c.field);
    image[kColorOffset] = 'Q';  // never part of a 40-character name
    EXPECT_EQ(image_name(image), c.name) << c.field;
  }
}

// The high byte comes first, unlike the little-endian counters of the HID reports. 0x8410 splits
// into red 16, green 32 and blue 16, and each is scaled to 255 and rounded to the nearest value.
TEST(PresetImage, ColourIsBigEndianRgb565) {
  const struct {
    std::uint8_t hi, lo;
    std::uint16_t color;
    Rgb8 rgb;
  } cases[] =
      {
          {0xF8, 0x00, 0xF800, {255, 0, 0}},     {0x07, 0xE0, 0x07E0, {0, 255, 0}},
          {0x00, 0x1F, 0x001F, {0, 0, 255}},     {0xFF, 0xFF, 0xFFFF, {255, 255, 255}},
          {0x84, 0x10, 0x8410, {132, 130, 132}},  // 16*255/31 = 131.6, 32*255/63 = 129.5
      };
  for (const auto& c : cases) {
    Image image{};
    image[220] = c.hi;
    image[221] = c.lo;
    EXPECT_EQ(image_color(image), c.color);
    EXPECT_EQ(rgb565_to_rgb8(c.color), c.rgb) << c.color;
  }
}

TEST(PresetImage, ChecksumIsCrc16CcittFalse) {
  const std::string check = "123456789";
  // 0x29B1 is the published check value of this CRC for the digits 1 to 9.
  EXPECT_EQ(crc16_ccitt_false({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0x29B1);
  EXPECT_EQ(crc16_ccitt_false({}), 0xFFFF);  // the initial value, no final XOR
}

// Byte 1 is the slot, byte 2 the flag, 3-42 the name and 43-44 the colour, high byte first: 0xF801
// is 63489.
TEST(PresetMetaRecord, DecodesTheResponseLayout) {
  std::vector<std::uint8_t> payload(46, 0);
  payload[1] = 127;
  payload[2] = 2;  // any non-zero flag means a stored preset
  const std::string name = "BASS \xB7";
  std::ranges::copy(name, payload.begin() + 3);
  payload[43] = 0xF8;
  payload[44] = 0x01;
  payload[45] = 'X';  // ignored

  const auto meta = decode_preset_meta(payload);
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(Json(*meta).dump(), "{\"slot\":127,\"exists\":true,\"name\":\"BASS \xEF\xBF\xBD\",\"color\":63489}");
}

TEST(PresetMetaRecord, ShortResponseFails) {
  // 45 is the least that holds the layout: three leading bytes, 40 of name and two of colour.
  EXPECT_EQ(decode_preset_meta(std::vector<std::uint8_t>(44)).error(), "PRESET_META_READ response too short: 44");
  const auto minimal = decode_preset_meta(std::vector<std::uint8_t>(45));
  ASSERT_TRUE(minimal);
  EXPECT_FALSE(minimal->exists);
  EXPECT_EQ(minimal->name, "");
}

}  // namespace
}  // namespace vorlane::library
