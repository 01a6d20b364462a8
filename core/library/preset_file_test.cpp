/*
 * Checks the extension rule, the length rule and the modification time, the last two on files
 * written into a test folder.
 */
#include "core/library/preset_file.hpp"

#include <gtest/gtest.h>

#include "core/library/disk_file.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::library {
namespace {

using testing::TestFolder;
using testing::write_file;

// ".vps" is a dot file whose whole name is its stem, while ".a.vps" has a second dot that starts
// an extension. The last case swaps the "v" for a two-byte letter, which makes the extension five
// bytes long.
TEST(PresetFile, ExtensionIsVpsInAnyAsciiCase) {
  const struct {
    const char* name;
    bool preset;
  } cases[] = {
      {"a.vps", true},  {"A.VPS", true},      {"a.Vps", true},         {".a.vps", true},  {"a.b.vps", true},
      {".vps", false},  {"a.vps.bak", false}, {"a.vp", false},         {"a.vpss", false}, {"vps", false},
      {"a.txt", false}, {"dir/a.vps", true},  {"a.\xC3\xBCps", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_preset_extension(c.name), c.preset) << c.name;
}

// 255 and 257 are one byte off on either side, so a file is neither padded nor cut. The folder has
// a preset's name and fails in the read, before the length rule.
TEST(PresetFile, OnlyExactly256ReadableBytesAreAPreset) {
  TestFolder dir;
  write_file(dir.path() / "short.vps", std::string(255, 'a'));
  write_file(dir.path() / "long.vps", std::string(257, 'a'));
  write_file(dir.path() / "good.vps", std::string(256, 'g'));
  std::filesystem::create_directory(dir.path() / "folder.vps");

  EXPECT_EQ(read_preset_file(dir.path() / "short.vps").error(), "vps must be exactly 256 bytes, got 255");
  EXPECT_EQ(read_preset_file(dir.path() / "long.vps").error(), "vps must be exactly 256 bytes, got 257");
  EXPECT_EQ(read_preset_file(dir.path() / "folder.vps").error(), "Is a directory (os error 21)");
  EXPECT_EQ(read_preset_file(dir.path() / "missing.vps").error(), "No such file or directory (os error 2)");
  const auto image = read_preset_file(dir.path() / "good.vps");
  ASSERT_TRUE(image);
  EXPECT_EQ((*image)[0], 'g');
  EXPECT_EQ((*image)[255], 'g');
}

TEST(DiskFile, ModificationTimeInMillisecondsAndZeroBefore1970) {
  TestFolder dir;
  const auto file = dir.path() / "f";
  write_file(file, "x");
  const struct {
    // Nanoseconds count forwards even before 1970, so -1 with 500000000 means -0.5 seconds.
    std::time_t seconds;
    long nanoseconds;
    std::uint64_t ms;
  } cases[] = {
      {1700000000, 123456789, 1700000000123},
      {0, 999999, 0},
      {0, 1000000, 1},
      {-1, 500000000, 0},  // half a second before 1970
      {-86400 * 365, 0, 0},
  };
  // 999999 nanoseconds give 0 because the division cuts and does not round.
  for (const auto& c : cases) {
    testing::set_mtime(file, c.seconds, c.nanoseconds);
    EXPECT_EQ(modified_ms(file), c.ms) << c.seconds;
  }
  EXPECT_EQ(modified_ms(dir.path() / "missing"), 0);
}

}  // namespace
}  // namespace vorlane::library
