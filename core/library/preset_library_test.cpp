/*
 * Runs the library operations against real files under a temporary folder and compares the
 * returned paths, the error texts and the bytes left on disk. The fixture names an application
 * data folder that does not exist yet, so a test either plants files with `put` or lets an
 * operation create the library folder itself. Images are one letter repeated, so the letter read
 * back tells which write it came from. Two tests without the fixture cover the JSON form of a
 * listed entry and the test for file names, neither of which needs the disk.
 */
#include "core/library/preset_library.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/testing/test_folder.hpp"
#include "core/testing/unprivileged.hpp"
#include "core/text.hpp"

namespace vorlane::library {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text;
using testing::set_mtime;
using testing::TestFolder;
using testing::write_file;

std::string image_text(char fill) { return std::string(kImageSize, fill); }

// Built from `image_text`, so the bytes handed to an operation and the text expected on disk
// cannot drift apart.
std::vector<std::uint8_t> image_bytes(char fill) {
  const std::string text = image_text(fill);
  return {text.begin(), text.end()};
}

class PresetLibrary : public ::testing::Test {
 protected:
  // Must stay first: members are initialised in the order they are declared, and both paths below
  // start from it.
  TestFolder tmp_;
  // Only a path, no folder is made here. ImageLengthIsCheckedBeforeTheDisk relies on that when it
  // looks for its absence.
  const fs::path app_data_ = tmp_.path() / "app";
  const fs::path lib_ = app_data_ / "library";

  std::string text_of(const std::string& file_name) const { return path_text(lib_ / file_name); }

  // Writes straight to the disk and not through `library_save`, so a test can plant names and
  // sizes that saving would not produce.
  void put(const std::string& file_name, const std::string& bytes) {
    fs::create_directories(lib_);
    write_file(lib_ / file_name, bytes);
  }

  // Keeps the order of the listing, so comparing the result with a vector checks the sorting too.
  std::vector<std::string> listed_names() const {
    std::vector<std::string> out;
    const auto entries = library_list(app_data_);
    for (const auto& e : entries.value()) out.push_back(e.file_name);
    return out;
  }
};

// The rows share one folder and build on each other: the first row takes "My_Preset!.vps", so the
// second gets " (1)" and the third " (2)". An empty name and one of blanks both fall back to
// "preset". Replacement goes by character, not by byte: the two-byte letters around the "n" give
// one "_" each, and the six characters of "../../" give six.
TEST_F(PresetLibrary, SaveNamesTheFileAfterThePresetAndNeverReplaces) {
  const struct {
    std::string name, file;
  } cases[] = {
      {"  My Preset! ", "My_Preset!.vps"},
      {"  My Preset! ", "My_Preset! (1).vps"},
      {"My Preset!", "My_Preset! (2).vps"},
      {"", "preset.vps"},
      {"   ", "preset (1).vps"},
      {"/", "_.vps"},
      {"x.y", "x_y.vps"},
      {"\xC3\x9Cn\xC3\xAF", "_n_.vps"},
      {"../../evil", "______evil.vps"},
  };
  // Each row saves another letter, so the content read back must come from that row's own save.
  char fill = 'a';
  for (const auto& c : cases) {
    const auto saved = library_save(app_data_, image_bytes(fill), c.name);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, text_of(c.file));
    EXPECT_EQ(read_text(lib_ / c.file), image_text(fill)) << c.file;
    ++fill;
  }
}

// Every call here would also fail or leave a trace later on if it went past the length check,
// which is what the expectations use.
TEST_F(PresetLibrary, ImageLengthIsCheckedBeforeTheDisk) {
  const std::vector<std::uint8_t> short_image(255), long_image(257);
  const std::string message = "vps must be exactly 256 bytes, got 255";
  EXPECT_EQ(library_save(app_data_, short_image, "x").error(), message);
  // No "x.vps" exists, so getting the length message and not "x.vps not found" shows that the
  // length is checked before the file is looked up.
  EXPECT_EQ(library_overwrite(app_data_, "x.vps", short_image).error(), message);
  EXPECT_EQ(library_rename(app_data_, "x.vps", short_image, "y").error(), message);
  EXPECT_EQ(save_vps(app_data_, short_image, "x").error(), message);
  EXPECT_EQ(library_save(app_data_, long_image, "x").error(), "vps must be exactly 256 bytes, got 257");
  // Resolving the library folder creates it, so a missing data folder proves that none of the
  // library calls got that far.
  EXPECT_FALSE(fs::exists(app_data_));
}

TEST_F(PresetLibrary, ListTakesOnlyPresetFilesNewestFirst) {
  put("a.vps", std::string(255, 'a'));  // wrong size
  // A folder with the name of a preset: the ending alone does not get an entry listed.
  fs::create_directories(lib_ / "b.vps");
  put("c.txt", image_text('c'));
  put("D.VPS", image_text('d'));
  put(".e.vps", image_text('e'));  // listed, though overwrite and delete refuse its name
  put("f.Vps", image_text('f'));
  put("old.vps", image_text('o'));
  fs::create_directories(lib_ / "backups");
  write_file(lib_ / "backups" / "sub.vps", image_text('s'));  // subfolders are never scanned
  // The last argument is in nanoseconds: 5000000 of them are 5 ms, which gives the 1700000000005
  // expected below.
  set_mtime(lib_ / "D.VPS", 1700000000, 5000000);
  set_mtime(lib_ / ".e.vps", 1700000001);
  set_mtime(lib_ / "f.Vps", 1600000000);
  set_mtime(lib_ / "old.vps", -86400);  // before 1970

  const auto entries = library_list(app_data_);
  ASSERT_TRUE(entries) << entries.error();
  // Asserted, not just expected, because the lines below index into the entries by this order.
  ASSERT_EQ(listed_names(), (std::vector<std::string>{".e.vps", "D.VPS", "f.Vps", "old.vps"}));
  EXPECT_EQ((*entries)[1].modified_ms, 1700000000005u);
  // `modified_ms` is unsigned and cannot hold a time before 1970; such a file is given 0 and still
  // sorts last.
  EXPECT_EQ((*entries)[3].modified_ms, 0u);
  EXPECT_EQ((*entries)[1].path, text_of("D.VPS"));
  // The last byte of the image, which would still be zero if the file had been read only in part.
  EXPECT_EQ((*entries)[1].vps[255], 'd');
}

TEST_F(PresetLibrary, ListOfAMissingLibraryCreatesItEmpty) {
  const auto entries = library_list(app_data_);
  ASSERT_TRUE(entries) << entries.error();
  EXPECT_TRUE(entries->empty());
  EXPECT_TRUE(fs::is_directory(lib_));
  // The error of the folder lookup comes back behind a prefix that says which folder was wanted.
  EXPECT_EQ(library_list(std::unexpected("no data folder")).error(), "app data dir: no data folder");
}

TEST_F(PresetLibrary, ListReportsAnUnreadableFolder) {
  fs::create_directories(lib_);
  // Passing through a folder takes its search permission. Others get it on each folder down to the
  // library, so the refusal comes from the library folder and not from a parent.
  fs::permissions(tmp_.path(), fs::perms::owner_all | fs::perms::others_exec);
  fs::permissions(app_data_, fs::perms::owner_all | fs::perms::others_exec);
  // Without read permission the folder can be entered but not listed, for the owner and for others
  // alike.
  fs::permissions(lib_, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::others_exec);
  // Root is not held back by permission bits, so run as root a direct call would list the folder
  // and the test would fail. The outcome is brought back as plain text.
  const std::string listed = testing::run_unprivileged([this] {
    const auto entries = library_list(app_data_);
    return entries ? std::string("listed") : entries.error();
  });
  // Gives the owner full access again before the check, so the folder can be read and emptied
  // afterwards whatever the check says.
  fs::permissions(lib_, fs::perms::owner_all);
  EXPECT_EQ(listed, "read library dir failed: Permission denied (os error 13)");
}

// A named pipe named like a preset is passed over at once: opening it the plain way would wait for a writer.
TEST_F(PresetLibrary, ListPassesOverANamedPipeWithoutWaiting) {
  put("a.vps", image_text('a'));
  ASSERT_EQ(::mkfifo((lib_ / "pipe.vps").c_str(), 0600), 0);
  // Runs on a thread of its own so that the wait can be bounded. With a deferred launch `wait_for`
  // would never report ready.
  auto listing = std::async(std::launch::async, [this] { return listed_names(); });
  // The future of an async launch waits for its thread when it is destroyed, so leaving the test
  // with the listing still blocked would hang for good. Opening the pipe for writing releases the
  // reader first; O_NONBLOCK keeps this open from blocking in turn when no reader is there.
  if (listing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open((lib_ / "pipe.vps").c_str(), O_WRONLY | O_NONBLOCK));  // lets the blocked open go on
    FAIL() << "the listing waited for a writer to the pipe";
  }
  EXPECT_EQ(listing.get(), std::vector<std::string>{"a.vps"});
}

TEST(LibraryEntryRecord, EncodesItsKeysInOrder) {
  LibraryEntry entry{"a.vps", "/l/a.vps", {}, 12};
  // The rest of the image is zero, so a 7 at index 0 shows that the bytes are encoded as numbers
  // and in their order.
  entry.vps[0] = 7;
  const Json j = entry;
  std::vector<std::string> keys;
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"file_name", "path", "vps", "modified_ms"}));
  EXPECT_EQ(j["file_name"], "a.vps");
  EXPECT_EQ(j["path"], "/l/a.vps");
  ASSERT_TRUE(j["vps"].is_array());
  EXPECT_EQ(j["vps"].size(), kImageSize);
  EXPECT_EQ(j["vps"][0], 7);
  EXPECT_EQ(j["modified_ms"], 12);
}

TEST(SafeLibraryFile, RefusesEverythingButAPlainPresetName) {
  // The last row needs its explicit length: without it the string would end at the NUL and be just
  // "a". With all 6 bytes it ends in ".vps" and holds no slash, yet is refused.
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"a.vps", true},       {"a.VPS", true},     {"My_Preset! (1).vps", true},
      {"../a.vps", false},   {".a.vps", false},   {"a/b.vps", false},
      {"a\\b.vps", false},   {"a..b.vps", false}, {"a.vps.bak", false},
      {"", false},           {".vps", false},     {"a.txt", false},
      {"/etc/a.vps", false}, {"a.vps/", false},   {std::string("a\0.vps", 6), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_safe_library_file(c.name), c.safe) << c.name;
}

TEST_F(PresetLibrary, DeleteRefusesUnsafeNamesInQuotedForm) {
  // This is where "../a.vps" would lead from the library folder, so a delete that followed the
  // name would remove it.
  const fs::path outside = app_data_ / "a.vps";
  fs::create_directories(lib_);
  write_file(outside, image_text('o'));
  // The quoted form escapes what would be unreadable or ambiguous: a backslash is doubled, a
  // newline shows as \n and a NUL as \0.
  const struct {
    std::string name, error;
  } cases[] = {
      {"../a.vps", R"(bad file name: "../a.vps")"},
      {".a.vps", R"(bad file name: ".a.vps")"},
      {"a/b.vps", R"(bad file name: "a/b.vps")"},
      {"a\\b.vps", R"(bad file name: "a\\b.vps")"},
      {"a..b.vps", R"(bad file name: "a..b.vps")"},
      {"a.vps.bak", R"(bad file name: "a.vps.bak")"},
      {"a\n/b.vps", R"(bad file name: "a\n/b.vps")"},
      {std::string("a.bin\0.vps", 10), R"(bad file name: "a.bin\0.vps")"},
  };
  // System calls end a path at the first NUL, so "a.bin\0.vps" would reach this file if the name
  // were let through.
  write_file(lib_ / "a.bin", "not a preset");
  for (const auto& c : cases) EXPECT_EQ(library_delete(app_data_, c.name).error(), c.error);
  EXPECT_EQ(read_text(outside), image_text('o'));
  EXPECT_EQ(read_text(lib_ / "a.bin"), "not a preset");
}

TEST_F(PresetLibrary, DeleteRemovesTheFileAndReportsAMissingOne) {
  put("a.VPS", image_text('a'));
  EXPECT_TRUE(library_delete(app_data_, "a.VPS"));
  EXPECT_FALSE(fs::exists(lib_ / "a.VPS"));
  EXPECT_EQ(library_delete(app_data_, "a.VPS").error(), "delete failed: No such file or directory (os error 2)");
}

TEST_F(PresetLibrary, OverwriteReplacesOnlyAnExistingFile) {
  EXPECT_EQ(library_overwrite(app_data_, "a.vps", image_bytes('n')).error(), "a.vps not found");
  // The failed call created the library folder while resolving it, but no file in it.
  EXPECT_TRUE(names_in(lib_).empty());
  EXPECT_EQ(library_overwrite(app_data_, "../a.vps", image_bytes('n')).error(), R"(bad file name: "../a.vps")");

  put("a.vps", image_text('o'));
  const auto written = library_overwrite(app_data_, "a.vps", image_bytes('n'));
  ASSERT_TRUE(written) << written.error();
  EXPECT_EQ(*written, text_of("a.vps"));
  EXPECT_EQ(read_text(lib_ / "a.vps"), image_text('n'));
  // The whole folder is compared, so a leftover helper file from the replacement would show up
  // here.
  EXPECT_EQ(names_in(lib_), std::set<std::string>{"a.vps"});
}

TEST_F(PresetLibrary, RenameWritesTheNewFileThenRemovesTheOld) {
  put("A.vps", image_text('o'));
  // The new file is written while the old one still exists, so "A.vps" is taken and the free name
  // is "A (1).vps". Only then is "A.vps" removed.
  const auto same_stem = library_rename(app_data_, "A.vps", image_bytes('n'), "A");
  ASSERT_TRUE(same_stem) << same_stem.error();
  EXPECT_EQ(*same_stem, text_of("A (1).vps"));
  EXPECT_EQ(names_in(lib_), std::set<std::string>{"A (1).vps"});
  EXPECT_EQ(read_text(lib_ / "A (1).vps"), image_text('n'));

  const auto renamed = library_rename(app_data_, "A (1).vps", image_bytes('m'), "Lead 2");
  ASSERT_TRUE(renamed) << renamed.error();
  EXPECT_EQ(names_in(lib_), std::set<std::string>{"Lead_2.vps"});
  // "A.vps" went with the first rename, so this one stops before it writes anything.
  EXPECT_EQ(library_rename(app_data_, "A.vps", image_bytes('n'), "B").error(), "A.vps not found");
}

TEST_F(PresetLibrary, RenameKeepsBothFilesWhenTheOldOneCannotGo) {
  fs::create_directories(lib_ / "x.vps");  // passes the status query, but unlink refuses a folder
  // The new file is already written when the removal fails, so an error from a rename does not
  // mean that nothing changed.
  EXPECT_EQ(library_rename(app_data_, "x.vps", image_bytes('n'), "y").error(),
            "remove old failed: Is a directory (os error 21)");
  EXPECT_EQ(names_in(lib_), (std::set<std::string>{"x.vps", "y.vps"}));
}

TEST_F(PresetLibrary, RevealShowsTheFolderAndGivesItsPath) {
  fs::path shown;
  // Stands in for the file manager: it records the folder it is given and reports success.
  const auto revealed = library_reveal(app_data_, [&](const fs::path& p) -> Status {
    shown = p;
    return {};
  });
  ASSERT_TRUE(revealed) << revealed.error();
  EXPECT_EQ(*revealed, path_text(lib_));
  EXPECT_EQ(shown, lib_);
  EXPECT_EQ(library_reveal(app_data_,
                           [](const fs::path&) -> Status { return fail("No such file or directory (os error 2)"); })
                .error(),
            "open failed: No such file or directory (os error 2)");
}

TEST_F(PresetLibrary, SaveVpsWritesIntoDownloads) {
  const fs::path downloads = app_data_ / "home" / "Downloads";
  // Unlike the library folder, a missing Downloads folder is not created; the save fails instead.
  EXPECT_EQ(save_vps(downloads, image_bytes('d'), "My Sound").error(),
            "write failed: No such file or directory (os error 2)");
  // The folder error is passed on as it is, without the prefix that the library operations put
  // before theirs.
  EXPECT_EQ(save_vps(std::unexpected("HOME not set"), image_bytes('d'), "x").error(), "HOME not set");
  fs::create_directories(downloads);
  const auto saved = save_vps(downloads, image_bytes('d'), "My Sound");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, path_text(downloads / "My_Sound.vps"));
  EXPECT_EQ(read_text(downloads / "My_Sound.vps"), image_text('d'));
}

}  // namespace
}  // namespace vorlane::library
