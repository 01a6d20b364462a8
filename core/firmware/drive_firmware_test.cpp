/*
 * Runs the drive operations against temporary folders that stand for the application data, the
 * drive and a place outside the library. Each test starts from a drive that already holds an old
 * image, its AppleDouble companion and an unrelated file, then compares the returned text and the
 * names left in the folder. Between them the tests cover a plain install, one with a sidecar, the
 * refusals, the status list, the folder lookup and clearing.
 */
#include "core/firmware/drive_firmware.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/firmware/image_fixture.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/storage/test_drive.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::firmware {
namespace {

namespace fs = std::filesystem;
using fixture::firmware_image;
using vorlane::testing::names_in;
using vorlane::testing::read_text;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

// The members are initialised in the order they are declared, and several are built from earlier
// ones: drive and on_drive need mount, local needs app. Keep the folders first when adding or
// moving members.
struct DriveFirmware : ::testing::Test {
  TestFolder app;
  TestFolder mount;
  TestFolder outside;
  storage::testing::FolderDrive drive{mount.path()};
  // A drive without a mount root; the operations that reach it answer "VORLANE drive is not
  // mounted".
  storage::testing::FolderDrive absent{std::nullopt};
  vorlane::testing::RecordingSink events;
  fs::path local = app.path() / "library" / "firmware";
  fs::path on_drive = mount.path() / "Firmware";
  // The payload is 65536 bytes and the header 8, so the file has 65544 bytes, the total seen in
  // the progress events.
  std::string image = firmware_image(65536);

  void SetUp() override {
    fs::create_directories(local);
    fs::create_directories(on_drive);
    write_file(on_drive / "OLD.bin", firmware_image(1024));
    // It ends in ".bin", so list_fw_bins returns it like an image, while its name marks it as
    // AppleDouble.
    write_file(on_drive / "._OLD.bin", "resource fork");
    write_file(on_drive / "notes.txt", "keep me");
  }

  Result<std::string> install(const fs::path& path) {
    return storage_fw_install(app.path(), drive, events, path.string());
  }

  // Checks for the three names SetUp made and for the absence of progress events, which a write
  // would have emitted.
  void expect_drive_untouched() {
    EXPECT_EQ(names_in(on_drive), (std::set<std::string>{"OLD.bin", "._OLD.bin", "notes.txt"}));
    EXPECT_EQ(events.count("storage://progress"), 0u);
  }
};

TEST_F(DriveFirmware, InstallLeavesTheNewImageAloneBesideOtherFiles) {
  write_file(local / "NEW.bin", image);
  const auto installed = install(local / "NEW.bin");
  ASSERT_TRUE(installed) << installed.error();
  // There is no sidecar beside NEW.bin, so the text has no sha256 note; 65536 / 1024 gives the 64
  // KB.
  EXPECT_EQ(*installed, "NEW.bin — firmware update image (64 KB), verified ✓");
  EXPECT_EQ(names_in(on_drive), (std::set<std::string>{"NEW.bin", "notes.txt"}));
  EXPECT_EQ(read_text(on_drive / "NEW.bin"), image);

  // The write and the verification each report from 0 up to the full 65544 bytes. The step at
  // 65536 leaves the last 8 bytes for a report of their own.
  std::vector<std::string> progress;
  for (const auto& e : events.events()) progress.push_back(e.payload.dump());
  EXPECT_EQ(progress, (std::vector<std::string>{
                          R"({"done":0,"phase":"write","total":65544})",
                          R"({"done":65536,"phase":"write","total":65544})",
                          R"({"done":65544,"phase":"write","total":65544})",
                          R"({"done":0,"phase":"verify","total":65544})",
                          R"({"done":65536,"phase":"verify","total":65544})",
                          R"({"done":65544,"phase":"verify","total":65544})",
                      }));
}

TEST_F(DriveFirmware, InstallFromAnyFolderOfTheLibraryWithItsSidecar) {
  fs::create_directories(app.path() / "library" / "kept" / "v2");
  const fs::path source = app.path() / "library" / "kept" / "v2" / "fw.bin";
  write_file(source, image);
  // This sidecar replaces the image's extension (fw.sha256), while the mismatch case below appends
  // to the whole name (mismatch.bin.sha256); both forms are found. The content is the digest, two
  // spaces and the file name, as sha256sum prints it.
  write_file(app.path() / "library" / "kept" / "v2" / "fw.sha256",
             sha256_hex(std::vector<std::uint8_t>(image.begin(), image.end())) + "  fw.bin\n");
  // A link inside the library that stays inside it is followed; the image keeps its real name.
  fs::create_symlink(source, local / "current.bin");
  const auto installed = install(local / "current.bin");
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, "fw.bin — firmware update image (64 KB), sha256 OK ✓, verified ✓");
  // The sidecar stays behind: the bootloader has no use for it.
  EXPECT_EQ(names_in(on_drive), (std::set<std::string>{"fw.bin", "notes.txt"}));
}

TEST_F(DriveFirmware, EveryCheckComesBeforeTheDriveChanges) {
  write_file(outside.path() / "NEW.bin", image);
  // The link lies inside the library but its target does not, so it must be refused by where it
  // leads.
  fs::create_symlink(outside.path() / "NEW.bin", local / "escape.bin");
  // 0x1E0001 is 1966081, one byte more than kAppAreaLimit.
  write_file(local / "bad.bin", firmware_image(0x1E0001));
  write_file(local / "mismatch.bin", image);
  // 64 hex digits have the form of a SHA-256 digest, so this case fails on the comparison and not
  // on the sidecar's format.
  write_file(local / "mismatch.bin.sha256", std::string(64, '0'));
  // The cases follow the order of the checks: the location, the existence of the source, the read,
  // the image, the sidecar. The library's own firmware folder passes the location check and fails
  // only when it is read.
  const struct {
    fs::path path;
    std::string error;
  } cases[] = {
      {outside.path() / "NEW.bin", "file must be inside the library folder"},
      {local / "escape.bin", "file must be inside the library folder"},
      {local / ".." / ".." / ".." / outside.path().filename() / "NEW.bin", "file must be inside the library folder"},
      {local / "gone.bin", "source not found: No such file or directory (os error 2)"},
      {local, "read failed: Is a directory (os error 21)"},
      {local / "bad.bin", "payload 1966081 bytes exceeds the app area limit (1966080)"},
      {local / "mismatch.bin", "sha256 mismatch (sidecar 00000000… ≠ file " +
                                   sha256_hex(std::vector<std::uint8_t>(image.begin(), image.end())).substr(0, 8) +
                                   "…)"},
  };
  for (const auto& c : cases) {
    const auto r = install(c.path);
    ASSERT_FALSE(r) << c.path;
    EXPECT_EQ(r.error(), c.error) << c.path;
  }
  // One check after the loop is enough, because a change made by any of the cases would still
  // show.
  expect_drive_untouched();
  // bad.bin would fail its own check, so getting the library error shows that the data folder is
  // resolved first.
  EXPECT_EQ(storage_fw_install(fail("no data folder"), drive, events, (local / "bad.bin").string()).error(),
            "library dir: app data dir: no data folder");
  // The mount error needs a valid image, since the drive is asked for its root only after the
  // image has passed.
  write_file(local / "NEW.bin", image);
  EXPECT_EQ(storage_fw_install(app.path(), absent, events, (local / "NEW.bin").string()).error(),
            "VORLANE drive is not mounted");
  expect_drive_untouched();
}

TEST_F(DriveFirmware, StatusShowsTheDrivesImagesWithTheirJunk) {
  EXPECT_EQ(storage_fw_status(absent).error(), "VORLANE drive is not mounted");
  const auto status = storage_fw_status(drive);
  ASSERT_TRUE(status) << status.error();
  // notes.txt is not an image and is left out. The order is by path, and '.' sorts before 'O'.
  ASSERT_EQ(status->size(), 2u);
  EXPECT_EQ((*status)[0].file_name, "._OLD.bin");
  EXPECT_FALSE((*status)[0].valid);
  EXPECT_EQ((*status)[0].detail, "AppleDouble junk (blocks the bootloader's *.bin search)");
  EXPECT_EQ((*status)[1].file_name, "OLD.bin");
  EXPECT_EQ((*status)[1].path, (on_drive / "OLD.bin").string());
  EXPECT_TRUE((*status)[1].valid);
  EXPECT_EQ((*status)[1].detail, "firmware update image (1 KB)");
}

TEST_F(DriveFirmware, TheFirmwareFolderIsFoundInAnyCaseOrCreated) {
  // The folder from SetUp has to go first, or the lookup could find it instead of "FIRMWARE".
  fs::remove_all(on_drive);
  fs::create_directories(mount.path() / "FIRMWARE");
  write_file(mount.path() / "FIRMWARE" / "x.bin", image);
  EXPECT_EQ(storage_fw_dir(drive).value(), mount.path() / "FIRMWARE");
  fs::remove_all(mount.path() / "FIRMWARE");
  // A plain file does not count as the folder, whatever its name, so the status call creates
  // "Firmware" and lists nothing.
  write_file(mount.path() / "firmware", "a file, not a folder");
  const auto status = storage_fw_status(drive);
  ASSERT_TRUE(status) << status.error();
  EXPECT_TRUE(status->empty());
  EXPECT_TRUE(fs::is_directory(on_drive));

  // A mount root that went away is not made again.
  TestFolder gone;
  // The folder is deleted but its path is still used as the mount root. Creating only one level
  // then fails, where creating the parents too would have succeeded.
  fs::remove(gone.path());
  storage::testing::FolderDrive vanished{gone.path()};
  EXPECT_EQ(storage_fw_dir(vanished).error(), "mkdir Firmware failed: No such file or directory (os error 2)");
}

TEST_F(DriveFirmware, ClearRemovesEveryImageAndTheJunk) {
  write_file(on_drive / "b.BIN", image);
  write_file(on_drive / "._notes.txt", "fork");
  const auto cleared = storage_fw_clear(drive);
  ASSERT_TRUE(cleared) << cleared.error();
  // The order is by bytes: '.', then upper case, then lower case. "._notes.txt" is deleted as well
  // but not named, since it is not an image.
  EXPECT_EQ(*cleared, (std::vector<std::string>{"._OLD.bin", "OLD.bin", "b.BIN"}));
  EXPECT_EQ(names_in(on_drive), std::set<std::string>{"notes.txt"});

  // Nothing to remove is a success with an empty list, also when the folder is missing and has to
  // be created first.
  EXPECT_EQ(storage_fw_clear(drive).value(), std::vector<std::string>{});
  fs::remove_all(on_drive);
  EXPECT_EQ(storage_fw_clear(drive).value(), std::vector<std::string>{});
  EXPECT_TRUE(fs::is_directory(on_drive));
  EXPECT_EQ(storage_fw_clear(absent).error(), "VORLANE drive is not mounted");
}

}  // namespace
}  // namespace vorlane::firmware
