/*
 * Exercises the local firmware folder on real files: creating and listing it, describing a single
 * image and revealing the folder. The tests write good, broken and misleading files into temporary
 * folders, call the functions under test and compare whole texts, so the wording of a detail or
 * error is part of what is checked. Images come from firmware_image(), and digests are computed
 * with the library's own sha256_hex().
 */
#include "core/firmware/local_firmware.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/firmware/image_files.hpp"
#include "core/firmware/image_fixture.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::firmware {
namespace {

namespace fs = std::filesystem;
using fixture::firmware_image;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

std::string digest_of(const std::string& bytes) {
  return sha256_hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Keeps the order of the entries, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::string> names(const std::vector<FwEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.file_name);
  return out;
}

// `folder` is computed from `app`, so `app` has to be declared first. The fixture only builds this
// path and does not create the folder.
struct LocalFirmware : ::testing::Test {
  TestFolder app;
  TestFolder outside;
  fs::path folder = app.path() / "library" / "firmware";
};

TEST_F(LocalFirmware, ListIsCreatedEmptyAndThenShowsEveryImageByName) {
  auto empty = storage_fw_local_list(app.path());
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_TRUE(empty->empty());
  EXPECT_TRUE(fs::is_directory(folder));

  const std::string image = firmware_image(2048);
  write_file(folder / "b.bin", image);
  // The literal is split in two because a hexadecimal escape takes every hex digit that follows:
  // "\xF00123" would be read as one escape. Five bytes plus ten digits give the size 15 expected
  // below.
  write_file(folder / "A.BIN",
             "\x01\x02\x03\x04\xF0"
             "0123456789");
  write_file(folder / "c.Bin", image);
  write_file(folder / "c.Bin.sha256", digest_of(image) + "  c.Bin\n");
  write_file(folder / "d.bin", image);
  // A well-formed digest with the wrong value, so the entry reports a mismatch and not a bad
  // sidecar. It lies under the second name of the lookup, with the extension replaced.
  write_file(folder / "d.sha256", std::string(64, 'a'));
  write_file(folder / "._b.bin", "junk");
  write_file(folder / "notes.txt", image);
  write_file(folder / ".bin", image);  // a hidden file without an extension
  fs::create_directory(folder / "dir.bin");
  // Links count by their target: link.bin leads to a regular file and is listed, while
  // dangling.bin leads nowhere and is left out.
  write_file(outside.path() / "elsewhere.bin", image);
  fs::create_symlink(outside.path() / "elsewhere.bin", folder / "link.bin");
  fs::create_symlink(outside.path() / "missing.bin", folder / "dangling.bin");

  const auto list = storage_fw_local_list(app.path());
  ASSERT_TRUE(list) << list.error();
  // The order is by bytes, so "A" (0x41) comes before "b" (0x62). The folder named dir.bin and the
  // "._" file are missing although their names end in ".bin".
  ASSERT_EQ(names(*list), (std::vector<std::string>{"A.BIN", "b.bin", "c.Bin", "d.bin", "link.bin"}));
  EXPECT_EQ(Json((*list)[0]).dump(),
            R"j({"file_name":"A.BIN","path":")j" + (folder / "A.BIN").string() +
                R"j(","size":15,"valid":false,"detail":"bad magic (01 02 03 04 ≠ 87 77 EF FC)"})j");
  EXPECT_TRUE((*list)[1].valid);
  // Compared with the image itself, not with 2048, because the argument of firmware_image() is not
  // the length of the file.
  EXPECT_EQ((*list)[1].size, image.size());
  EXPECT_EQ((*list)[1].detail, "firmware update image (2 KB)");
  EXPECT_TRUE((*list)[2].valid);
  EXPECT_EQ((*list)[2].detail, "firmware update image (2 KB), sha256 OK ✓");
  EXPECT_FALSE((*list)[3].valid);
  EXPECT_EQ((*list)[3].detail, "sha256 mismatch (sidecar aaaaaaaa… ≠ file " + digest_of(image).substr(0, 8) + "…)");
  EXPECT_TRUE((*list)[4].valid);
}

TEST_F(LocalFirmware, ImageFilesAreSortedByPathBytes) {
  for (const char* name : {"b.bin", "B.bin", "._a.bin", "a b.BIN", "\xC3\xA9.bin", "z.bin.txt"}) {
    write_file(outside.path() / name, "x");
  }
  // Unlike storage_fw_local_list, this function keeps "._a.bin". The first bytes sort as 0x2E,
  // 0x42, 0x61, 0x62 and 0xC3; the extension matches in either case, and "z.bin.txt" is dropped
  // because only the last extension counts.
  const auto bins = list_fw_bins(outside.path());
  ASSERT_TRUE(bins) << bins.error();
  std::vector<std::string> got;
  for (const auto& p : *bins) got.push_back(p.filename().string());
  EXPECT_EQ(got, (std::vector<std::string>{"._a.bin", "B.bin", "a b.BIN", "b.bin", "\xC3\xA9.bin"}));
  EXPECT_EQ(list_fw_bins(outside.path() / "none").error(), "read dir failed: No such file or directory (os error 2)");
}

TEST_F(LocalFirmware, EntriesOfUnreadableAndAppleDoubleFiles) {
  // fw_entry has no error result: a file that cannot be read still gives an entry, with size 0 and
  // the reason in `detail`.
  const FwEntry missing = fw_entry(outside.path() / "gone.bin");
  EXPECT_EQ(missing.file_name, "gone.bin");
  EXPECT_EQ(missing.size, 0u);
  EXPECT_FALSE(missing.valid);
  EXPECT_EQ(missing.detail, "unreadable: No such file or directory (os error 2)");

  // A perfectly good image under an AppleDouble name still blocks the bootloader's search.
  const std::string image = firmware_image(1024);
  write_file(outside.path() / "._fw.bin", image);
  const FwEntry junk = fw_entry(outside.path() / "._fw.bin");
  EXPECT_EQ(junk.size, image.size());
  EXPECT_FALSE(junk.valid);
  EXPECT_EQ(junk.detail, "AppleDouble junk (blocks the bootloader's *.bin search)");
  // The two leading characters alone decide. "._" is refused with the same bytes that pass as
  // "_.bin", which lacks the dot.
  write_file(outside.path() / "._", image);
  EXPECT_FALSE(fw_entry(outside.path() / "._").valid);
  write_file(outside.path() / "_.bin", image);
  EXPECT_TRUE(fw_entry(outside.path() / "_.bin").valid);
}

TEST_F(LocalFirmware, FolderErrorsAndReveal) {
  EXPECT_EQ(local_fw_dir(fail("no data folder")).error(), "app data dir: no data folder");
  fs::create_directories(app.path() / "library");
  // A regular file takes the folder's path, so creating the directory must fail. The list call has
  // to hand on the same error text unchanged.
  write_file(folder, "a file where the folder should be");
  const auto blocked = local_fw_dir(app.path());
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("create firmware dir failed: ")) << blocked.error();
  EXPECT_EQ(storage_fw_local_list(app.path()).error(), blocked.error());
  fs::remove(folder);

  std::vector<fs::path> shown;
  // The callback takes the place of whatever opens the folder, so the test can record the path. It
  // must be called exactly once, and the answer is that path as text.
  const auto revealed = storage_fw_local_reveal(app.path(), [&](const fs::path& p) -> Status {
    shown.push_back(p);
    return {};
  });
  ASSERT_TRUE(revealed) << revealed.error();
  EXPECT_EQ(*revealed, folder.string());
  EXPECT_EQ(shown, std::vector<fs::path>{folder});
  EXPECT_EQ(storage_fw_local_reveal(
                app.path(), [](const fs::path&) -> Status { return fail("No such file or directory (os error 2)"); })
                .error(),
            "open failed: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vorlane::firmware
