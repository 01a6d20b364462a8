/*
 * Feeds validate_fw_bin a table of headers and payload sizes and compares the exact text it
 * returns. The rows sit on both sides of each limit, and some break two rules at once to pin down
 * which is reported first.
 */
#include "core/firmware/image.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vorlane::firmware {
namespace {

// The payload is added to whatever header is given, even a short one. Three magic bytes and 6 of
// filler make 9 bytes, enough to pass the length check, so the first filler byte shows up as the
// fourth magic byte, A5.
std::vector<std::uint8_t> image(std::vector<std::uint8_t> header, size_t payload) {
  header.resize(header.size() + payload, 0xA5);
  return header;
}

TEST(ValidateFwBin, EveryRuleInItsOrder) {
  // Sizes count the payload without the header: 1966080 is 0x1E0000, the largest firmware payload,
  // and 65536 is one NOR granule.
  const struct {
    std::vector<std::uint8_t> header;
    size_t payload;
    const char* expected;  // the description, or the message after "!"
  } cases[] = {
      {{}, 0, "!shorter than 8-byte header + payload"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xF0, 0, 0, 0}, 0, "!shorter than 8-byte header + payload"},
      {{0x87, 0x77, 0xEF}, 6, "!bad magic (87 77 EF A5 ≠ 87 77 EF FC)"},
      {{0x00, 0x11, 0x22, 0x33, 0xF0, 0, 0, 0}, 1, "!bad magic (00 11 22 33 ≠ 87 77 EF FC)"},
      // Firmware: the low nibble and bytes 5-7 are not looked at.
      {{0x87, 0x77, 0xEF, 0xFC, 0xF0, 0, 0, 0}, 1, "firmware update image (0 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xF7, 0x12, 0x34, 0x56}, 1023, "firmware update image (0 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xF0, 0, 0, 0}, 1966080, "firmware update image (1920 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xF0, 0, 0, 0}, 1966081, "!payload 1966081 bytes exceeds the app area limit (1966080)"},
      // NOR data: the target's low nibble comes from byte 4.
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x23, 0x00, 0x00}, 65536, "NOR data update image (→ 0x01230000, 64 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xD0, 0x00, 0x00, 0x00}, 131072, "NOR data update image (→ 0x00000000, 128 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x23, 0x40, 0x00}, 65536, "!NOR target 0x01234000 is not on a 64KB boundary"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x23, 0x00, 0x01}, 65536, "!NOR target 0x01230001 is not on a 64KB boundary"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x23, 0x00, 0x00}, 65537, "!NOR payload 65537 is not a multiple of 64KB"},
      // Both wrong: the target is named first.
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x23, 0x40, 0x00}, 3, "!NOR target 0x01234000 is not on a 64KB boundary"},
      // Ending exactly where the FAT area starts is allowed; one granule more is not.
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x67, 0x00, 0x00}, 65536, "NOR data update image (→ 0x01670000, 64 KB)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xD1, 0x67, 0x00, 0x00},
       131072,
       "!NOR target 0x01670000 + 131072 overlaps the FAT area (0x01680000)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xDF, 0xFF, 0x00, 0x00},
       65536,
       "!NOR target 0x0FFF0000 + 65536 overlaps the FAT area (0x01680000)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0xE0, 0, 0, 0}, 1, "!unknown type nibble 0xE (F=firmware / D=NOR data)"},
      {{0x87, 0x77, 0xEF, 0xFC, 0x0F, 0, 0, 0}, 1, "!unknown type nibble 0x0 (F=firmware / D=NOR data)"},
  };
  for (const auto& c : cases) {
    const auto bytes = image(c.header, c.payload);
    const auto result = validate_fw_bin(bytes);
    // Set before the assertions so that a failure names its row. A failed ASSERT leaves the test,
    // and the rows after it are not run.
    SCOPED_TRACE(testing::Message() << c.expected << " / " << bytes.size() << " bytes");
    // The mark works because no description begins with '!'; adding 1 to the pointer skips it
    // before the comparison.
    if (c.expected[0] == '!') {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.error(), c.expected + 1);
    } else {
      ASSERT_TRUE(result) << result.error();
      EXPECT_EQ(*result, c.expected);
    }
  }
}

}  // namespace
}  // namespace vorlane::firmware
