/*
 * Checks file naming and saving against real folders, so the expected errors include the operating
 * system's own texts. The name cases run from a table without touching the disk. The saving tests
 * first put files, folders or links in the way, then look at the returned path and at what the
 * folder holds afterwards.
 */
#include "core/library/library.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/test_folder.hpp"
#include "core/text.hpp"

namespace vorlane::library {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text;
using testing::TestFolder;
using testing::write_file;

std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// "/" gives "_" and not "preset", because the fallback applies to names that are empty after
// trimming, not to names made up of replaced characters.
TEST(SanitizeFileName, KeepsOnlySafeAsciiOneUnderscorePerCharacter) {
  const struct {
    std::string name, stem;
  } cases[] = {
      {"  My Preset! ", "My_Preset!"},
      {"", "preset"},
      {"   ", "preset"},
      {"\t\n\r", "preset"},
      {"/", "_"},
      {"x.y", "x_y"},
      {"..", "__"},
      {"\xC3\x9Cn\xC3\xAF", "_n_"},          // "Ünï": one "_" per character, not per byte
      {"\xF0\x9F\x8E\xB8", "_"},             // four bytes, one character
      {"\xC2\xA0Lead\xE3\x80\x80", "Lead"},  // no-break and ideographic space are white space
      {"a\xE2\x80\x8B"
       "b",
       "a_b"},  // zero-width space is not
      {"MiXeD-case_09!", "MiXeD-case_09!"},
      {"a\\b:c*d?e", "a_b_c_d_e"},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_file_name(c.name), c.stem) << c.name;
}

TEST(LibraryDir, CreatesTheFolderWithItsParents) {
  TestFolder tmp;
  // Neither "share" nor the folder below it exists yet, so three levels have to be created.
  const fs::path app_data = tmp.path() / "share" / "com.gravello.vorlane-librarian";
  const auto dir = library_dir(app_data);
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, app_data / "library");
  EXPECT_TRUE(fs::is_directory(*dir));
  EXPECT_EQ(library_dir(app_data), dir);  // an existing folder is no error
}

TEST(LibraryDir, ReportsWhyThereIsNone) {
  TestFolder tmp;
  EXPECT_EQ(library_dir(std::unexpected("no home folder")).error(), "app data dir: no home folder");
  // A plain file already has the folder's name, so creating the folder has to fail.
  write_file(tmp.path() / "library", "a file in the way");
  EXPECT_EQ(library_dir(tmp.path()).error(), "create library dir failed: Not a directory (os error 20)");
}

TEST(SaveUnique, TakesTheFirstFreeNameAndNeverReplaces) {
  TestFolder tmp;
  const auto& dir = tmp.path();
  const std::vector<std::string> expected = {"x.vps", "x (1).vps", "x (2).vps"};
  // Each round writes different contents, so the second loop would notice a later save that
  // replaced an earlier file.
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto path = save_unique(dir, "x", "vps", bytes_of("image " + std::to_string(i)));
    ASSERT_TRUE(path) << path.error();
    EXPECT_EQ(*path, dir / expected[i]);
  }
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(read_text(dir / expected[i]), "image " + std::to_string(i));
}

TEST(SaveUnique, AnyKindOfObjectTakesTheName) {
  TestFolder tmp;
  const auto& dir = tmp.path();
  fs::create_directory(dir / "x.wav");
  // A check that follows links would call this name free, so the case pins down the look at the
  // link itself.
  fs::create_symlink(dir / "nowhere", dir / "x (1).wav");  // a link that points nowhere is still there
  const auto path = save_unique(dir, "x", "wav", bytes_of("RIFF"));
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, dir / "x (2).wav");
  // The link's target must not appear, which shows that nothing was written through the link.
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(SaveUnique, DoesNotCreateTheFolder) {
  TestFolder tmp;
  // A missing folder must end the search at the first name. Were the error mistaken for a taken
  // name, the numbering would go on without end.
  EXPECT_EQ(save_unique(tmp.path() / "gone", "x", "vps", bytes_of("x")).error(),
            "write failed: No such file or directory (os error 2)");
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(SaveToDownloads, SavesUnderAFreeNameInDownloads) {
  TestFolder home;
  fs::create_directory(home.path() / "Downloads");
  write_file(home.path() / "Downloads" / "oledcap_20250131_235959.png", "older");
  const auto path = save_to_downloads(home.path() / "Downloads", "oledcap_20250131_235959", "png", bytes_of("PNG"));
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path_text(*path), path_text(home.path() / "Downloads" / "oledcap_20250131_235959 (1).png"));
  EXPECT_EQ(read_text(*path), "PNG");
}

TEST(SaveToDownloads, FailsWithoutHomeOrDownloads) {
  TestFolder home;
  // The folder's error comes back without "write failed: ", since no write was tried.
  EXPECT_EQ(save_to_downloads(std::unexpected("HOME not set"), "x", "vps", bytes_of("x")).error(), "HOME not set");
  EXPECT_EQ(save_to_downloads(home.path() / "Downloads", "x", "vps", bytes_of("x")).error(),
            "write failed: No such file or directory (os error 2)");
  // The failed save must not have created Downloads on the way.
  EXPECT_TRUE(names_in(home.path()).empty());
}

}  // namespace
}  // namespace vorlane::library
