/*
 * Checks the text helpers on fixed inputs, with malformed UTF-8 written as byte escapes so that
 * its bytes are exact. Replacing and decoding are tested apart, though both must agree on where an
 * invalid sequence ends. The error texts expected are the English ones of glibc, with Linux's
 * errno numbers.
 */
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <cerrno>

namespace vorlane {
namespace {

TEST(Text, OsErrorReadsLikeTheSystem) {
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  // std::errc gives a code of the generic category, so this covers the overload that passes its
  // value on as an errno.
  EXPECT_EQ(os_error_text(std::make_error_code(std::errc::permission_denied)), "Permission denied (os error 13)");
}

// The length given with the NUL case keeps the string from ending at its zero byte. 0x1B has no
// short escape and takes the hex form, while the bytes of "Grüße" above 0x7F pass unchanged.
TEST(Text, QuotedFormEscapesQuotesBackslashesAndControls) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", R"("plain")"},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\b)", R"("a\\b")"},
      {"a\nb\tc\r", R"("a\nb\tc\r")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {"\x1b", R"("\u{1b}")"},
      {"Grüße", "\"Grüße\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_form(c.in), c.out) << c.in;
}

TEST(Text, LossyUtf8ReplacesEachInvalidSequenceOnce) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"ok", "ok"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"a\xB7z", "a\xEF\xBF\xBDz"},
      {"\xE2\x82", "\xEF\xBF\xBD"},  // truncated 3-byte sequence: one replacement
      {"\xE2\x82x", "\xEF\xBF\xBDx"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong: each byte on its own
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF0\x9F\x8E\xB8", "\xF0\x9F\x8E\xB8"},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_utf8(c.in), c.out);
}

TEST(Text, CodePointsReadAsLossyUtf8ReadsThem) {
  // One-, two- and four-byte characters around a cut three-byte one: E2 82 must read as a single
  // U+FFFD and leave the 'x' after it.
  const std::string bytes = "A\xC3\xA9\xE2\x82x\xF0\x9F\x8E\xB8";
  std::u32string read;
  for (size_t i = 0; i < bytes.size();) read += next_code_point(bytes, i);
  EXPECT_EQ(read, U"A\u00E9\uFFFDx\U0001F3B8");
}

TEST(Text, FormatCharactersAreUnicodesCategoryCf) {
  for (const char32_t c :
       {0x00AD, 0x0600, 0x061C, 0x200B, 0x200F, 0x202A, 0x202E, 0x2066, 0x2069, 0xFEFF, 0x1343F, 0xE0001, 0xE007F}) {
    EXPECT_TRUE(is_format_character(c)) << std::hex << static_cast<unsigned>(c);
  }
  // Mostly neighbours of the ranges: 0x200A and 0x2010 lie on either side of 200B to 200F, and
  // 0x2065 in the gap between two ranges.
  for (const char32_t c : {0x0041, 0x00AC, 0x00AE, 0x0009, 0x200A, 0x2010, 0x2028, 0x2065, 0xFFFD, 0xE0080}) {
    EXPECT_FALSE(is_format_character(c)) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(Text, TrimmingTakesUnicodeWhiteSpaceFromBothEnds) {
  // E3 80 80 is U+3000 and C2 85 is U+0085, so trimming must go by code points, not bytes; the
  // space inside stays.
  EXPECT_EQ(trim_white_space(" \t\xE3\x80\x80x y\xC2\x85 "), "x y");
  EXPECT_EQ(trim_white_space("  "), "");
}

TEST(Text, DurationsReadAsTheTimeoutsAreWritten) {
  using std::chrono::milliseconds;
  EXPECT_EQ(duration_text(milliseconds(500)), "500ms");
  EXPECT_EQ(duration_text(milliseconds(800)), "800ms");
  EXPECT_EQ(duration_text(milliseconds(3000)), "3s");
  EXPECT_EQ(duration_text(milliseconds(5000)), "5s");
}

}  // namespace
}  // namespace vorlane
