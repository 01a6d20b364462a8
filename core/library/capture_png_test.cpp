/*
 * Drives save_capture_png in a test folder used as HOME, first without a Downloads folder and then
 * with one, so that refused bytes, folder errors and successful saves are told apart.
 */
#include "core/library/capture_png.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/testing/test_folder.hpp"

namespace vorlane::library {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::names_in;
using testing::read_text;
using testing::TestFolder;

TEST(CapturePng, SignatureThenDownloads) {
  TestFolder home;
  const auto downloads = home.path() / "Downloads";
  const Bytes signature{0x89, 0x50, 0x4E, 0x47};
  const Bytes jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};

  EXPECT_EQ(save_capture_png(downloads, jpeg, "x").error(), "not a PNG (bad signature)");
  EXPECT_EQ(save_capture_png(downloads, Bytes{0x89, 0x50, 0x4E}, "x").error(), "not a PNG (bad signature)");
  // The four signature bytes alone pass the check, so this error comes from the write. rfind from
  // position 0 is a prefix test that leaves the system's wording open.
  EXPECT_EQ(save_capture_png(downloads, signature, "x").error().rfind("write failed: ", 0), 0u);  // not created
  EXPECT_EQ(save_capture_png(fail("HOME not set"), signature, "x").error(), "HOME not set");

  std::filesystem::create_directory(downloads);
  auto first = save_capture_png(downloads, signature, "20250131_235959");
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(*first, (downloads / "oledcap_20250131_235959.png").string());
  EXPECT_EQ(read_text(*first), "\x89PNG");
  // The same name again must move on to " (1)" and leave the first file alone.
  auto second = save_capture_png(downloads, signature, "20250131_235959");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, (downloads / "oledcap_20250131_235959 (1).png").string());
  EXPECT_EQ(save_capture_png(downloads, jpeg, "y").error(), "not a PNG (bad signature)");
  EXPECT_EQ(names_in(downloads),
            (std::set<std::string>{"oledcap_20250131_235959.png", "oledcap_20250131_235959 (1).png"}));
  // The space and the slash each become "_", so a slash in the name cannot lead into a subfolder.
  EXPECT_EQ(std::filesystem::path(save_capture_png(downloads, signature, "a b/c").value()).filename(),
            "oledcap_a_b_c.png");
}

}  // namespace
}  // namespace vorlane::library
