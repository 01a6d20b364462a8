/*
 * Checks parse_semver on one full version and on a list of refused texts, then compare_semver
 * through order(), which parses both sides first. The precedence test takes a list sorted by hand
 * and expects two entries to compare as their positions do.
 */
#include <compare>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/update/semver.hpp"

namespace vorlane::update {
namespace {

using ::testing::HasSubstr;

TEST(SemVer, ParsesEveryPart) {
  auto v = parse_semver("10.20.30-rc.1.x-y+build.5");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->major, 10u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 30u);
  // Only the first '-' starts the pre-release, so "x-y" stays one identifier.
  EXPECT_EQ(v->pre_release, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(v->build, "build.5");
}

TEST(SemVer, RefusesWhatIsNotOne) {
  // "-1.2.3" fails because its first '-' leaves nothing before it to be MAJOR.MINOR.PATCH; the
  // last text has a twenty-digit number that does not fit 64 bits.
  for (const char* text :
       {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03", "1.2.3-", "1.2.3-a..b", "1.2.3-01", "1.2.3+",
        "1.2.3+a..b", "1.2.3-a_b", " 1.2.3", "1.2.x", "-1.2.3", "99999999999999999999.0.0"}) {
    auto v = parse_semver(text);
    ASSERT_FALSE(v) << text;
    EXPECT_THAT(v.error(), HasSubstr("is not a semantic version")) << text;
  }
}

// Both texts must be valid versions, as both results are dereferenced.
std::strong_ordering order(const char* a, const char* b) {
  auto va = parse_semver(a);
  auto vb = parse_semver(b);
  EXPECT_TRUE(va && vb) << a << " " << b;
  return compare_semver(*va, *vb);
}

TEST(SemVer, FollowsThePrecedenceChain) {
  // semver.org's own example, each strictly below the next, plus number-width cases.
  const std::vector<const char*> chain = {"0.9.9",      "1.0.0-alpha",  "1.0.0-alpha.1", "1.0.0-alpha.beta",
                                          "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11", "1.0.0-rc.1",
                                          "1.0.0",      "1.0.1",        "1.2.0",         "1.10.0",
                                          "2.0.0-0",    "2.0.0-0.0",    "2.0.0-9",       "2.0.0-10",
                                          "2.0.0-A",    "2.0.0-a",      "2.0.0",         "18446744073709551615.0.0"};
  for (size_t i = 0; i < chain.size(); ++i) {
    // Tries each pair in both directions and each entry against itself, so an order that is not
    // symmetric shows up too.
    for (size_t j = 0; j < chain.size(); ++j) {
      EXPECT_EQ(order(chain[i], chain[j]), i <=> j) << chain[i] << " vs " << chain[j];
    }
  }
}

TEST(SemVer, BuildMetadataTakesNoPartInTheOrder) {
  EXPECT_EQ(order("1.0.0+a", "1.0.0+b"), std::strong_ordering::equal);
  EXPECT_EQ(order("1.0.0-rc.1+9", "1.0.0-rc.1"), std::strong_ordering::equal);
}

}  // namespace
}  // namespace vorlane::update
