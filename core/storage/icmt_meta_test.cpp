/*
 * Runs tables of texts through the lenient integer reader and the metadata parser built on it. The
 * integer cases fix what is skipped, where reading stops and how large values saturate; the
 * metadata cases fix the limits on start, end and f0 for a given frame count, and which damaged
 * texts still give values.
 */
#include "core/storage/icmt_meta.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vorlane::storage {
namespace {

TEST(AtoiLenient, ReadsLikeAtoiWithoutOverflow) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // 9223372036854775807 is the largest 64-bit value, and one more saturates to it. A negative
  // overflow stops at -kMax, one above the type's minimum, because the digits are gathered as a
  // positive number and negated last.
  const struct {
    std::string text;
    std::int64_t want;
  } cases[] = {
      {" 12abc", 12},
      {"-7", -7},
      {"+42", 42},
      {"x5", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+-3", 0},
      {"\t\n\v\f\r 8", 8},
      {"00017", 17},
      {"3.9", 3},
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"99999999999999999999", kMax},
      {"-99999999999999999999", -kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(atoi_lenient(c.text), c.want) << '"' << c.text << '"';
}

TEST(ParseIcmtMeta, AcceptsOnlyMetadataThatFitsTheFile) {
  // For 1000 frames start may reach 998 and end 999. Start may lie above end, so "5,2" passes.
  // "junk" reads as start 0, and "1e3" as an f0 of 1, below the minimum of 20.
  const struct {
    std::string text;
    std::uint64_t frames;
    std::optional<IcmtMeta> want;
  } cases[] = {
      {"0,8191,440.00", 8192, IcmtMeta{0, 8191, 440.0f}},
      {"0,8191,440.00", 8191, std::nullopt},  // end above frames - 1
      {"0, 100 ,1e3", 1000, std::nullopt},    // f0 reads as 1
      {"0,100,440.5Hz", 1000, IcmtMeta{0, 100, 440.5f}},
      {"0,0,440", 1000, std::nullopt},  // end must be above 0
      {"5,2,440", 100, IcmtMeta{5, 2, 440.0f}},
      {"0,100", 1000, std::nullopt},
      {"0,1,2,440", 1000, std::nullopt},
      {"-1,100,440", 1000, std::nullopt},
      {"998,999,440", 1000, IcmtMeta{998, 999, 440.0f}},
      {"999,999,440", 1000, std::nullopt},  // start above frames - 2
      {"0,1,440", 0, std::nullopt},
      {"0,100,20", 1000, IcmtMeta{0, 100, 20.0f}},
      {"0,100,12000", 1000, IcmtMeta{0, 100, 12000.0f}},
      {"0,100,19.999", 1000, std::nullopt},
      {"0,100,12000.001", 1000, std::nullopt},
      {"0,100, +98.00", 1000, IcmtMeta{0, 100, 98.0f}},
      {"0,100,-440", 1000, std::nullopt},
      {"0,100,440.", 1000, IcmtMeta{0, 100, 440.0f}},
      {"0,100,.5", 1000, std::nullopt},  // 0.5 Hz
      {"0,100,.", 1000, std::nullopt},
      {"0,100,", 1000, std::nullopt},
      {"0,100,4 40", 1000, std::nullopt},  // f0 reads as 4
      {"0,100,77.7777777777777777777777", 1000, IcmtMeta{0, 100, 77.77778f}},
      {"0,100," + std::string(400, '9'), 1000, std::nullopt},
      {"junk,100,440", 1000, IcmtMeta{0, 100, 440.0f}},
      {"0,2147483647,440", 1ull << 32, IcmtMeta{0, 2147483647, 440.0f}},
      {"0,2147483648,440", 1ull << 32, std::nullopt},  // would not fit the 32-bit index
      {"2147483648,5,440", 1ull << 32, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto meta = parse_icmt_meta(c.text, c.frames);
    ASSERT_EQ(meta.has_value(), c.want.has_value());
    // Both sides are none here, as the check above stops on a difference, so there are no fields
    // to compare.
    if (!meta) continue;
    EXPECT_EQ(meta->start, c.want->start);
    EXPECT_EQ(meta->end, c.want->end);
    EXPECT_EQ(meta->f0, c.want->f0);
  }
}

TEST(ParseIcmtMeta, F0IsTheNearestFloatOfTheDecimal) {
  const auto meta = parse_icmt_meta("0,100,987.77", 1000);
  ASSERT_TRUE(meta);
  // 987.77 has no exact float, so the expected value is rounded from a double just as the parser
  // does it.
  EXPECT_EQ(meta->f0, static_cast<float>(987.77));
}

}  // namespace
}  // namespace vorlane::storage
