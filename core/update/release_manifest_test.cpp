/*
 * Feeds literal JSON to parse_release_manifest and checks the fields it fills, the empty build for
 * a platform the release lacks, and the exact errors for a series of malformed texts. The platform
 * is passed in by hand, so the results do not depend on the machine that runs the tests.
 */
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/update/release_manifest.hpp"

namespace vorlane::update {
namespace {

TEST(ReleaseManifest, ReadsTheEntryOfThePlatformAskedFor) {
  // The darwin entry is a bare 7, which would be refused if it were read; the unknown "size" key
  // in the chosen entry is ignored as well.
  auto m = parse_release_manifest(R"({"version":"0.2.0-rc.1","notes":"Faster.","pub_date":"2025-01-31T12:00:00Z",
      "platforms":{"darwin-aarch64":7,
                   "linux-x86_64":{"url":"https://example.com/a","signature":"sig","size":12}}})",
                                  "linux-x86_64");
  // Has to end the test on failure, since the lines below dereference the result.
  ASSERT_TRUE(m) << m.error();
  EXPECT_EQ(m->version, "0.2.0-rc.1");
  EXPECT_EQ(m->semver.pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(m->notes, "Faster.");
  EXPECT_EQ(m->pub_date, "2025-01-31T12:00:00Z");
  ASSERT_TRUE(m->build);
  EXPECT_EQ(m->build->url, "https://example.com/a");
  EXPECT_EQ(m->build->signature, "sig");
}

TEST(ReleaseManifest, AReleaseWithoutThisPlatformHasNoBuild) {
  auto m = parse_release_manifest(R"({"version":"1.0.0","platforms":{"darwin-aarch64":{"url":"u","signature":"s"}}})",
                                  "linux-x86_64");
  ASSERT_TRUE(m) << m.error();
  EXPECT_FALSE(m->build);
  // Absent optional strings read as empty.
  EXPECT_EQ(m->notes, "");
  EXPECT_EQ(m->pub_date, "");
}

TEST(ReleaseManifest, RefusesMalformedManifests) {
  // Pairs of a text and the reason expected for it. The "v1.0.0" row shows parse_semver's own
  // message nested in the manifest error; the null pub_date row shows that a field that may be
  // left out may still not be null.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "not valid JSON"},
      {R"({"version":"1.0.0","platforms":{})", "not valid JSON"},
      {R"(["1.0.0"])", "expected a JSON object"},
      {R"({"platforms":{}})", "version must be a string"},
      {R"({"version":1,"platforms":{}})", "version must be a string"},
      {R"({"version":"v1.0.0","platforms":{}})", "\"v1.0.0\" is not a semantic version: expected MAJOR.MINOR.PATCH"},
      {R"({"version":"1.0.0","notes":["a"],"platforms":{}})", "notes must be a string"},
      {R"({"version":"1.0.0","pub_date":null,"platforms":{}})", "pub_date must be a string"},
      {R"({"version":"1.0.0"})", "platforms must be an object"},
      {R"({"version":"1.0.0","platforms":[]})", "platforms must be an object"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":"https://x"}})", "platforms.linux-x86_64 must be an object"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"signature":"s"}}})",
       "platforms.linux-x86_64.url must be a string"},
      {R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"https://x"}}})",
       "platforms.linux-x86_64.signature must be a string"},
  };
  for (const auto& [text, why] : cases) {
    auto m = parse_release_manifest(text, "linux-x86_64");
    ASSERT_FALSE(m) << text;
    // Comparing the whole message also proves that the prefix appears exactly once.
    EXPECT_EQ(m.error(), "malformed release manifest: " + why) << text;
  }
}

}  // namespace
}  // namespace vorlane::update
