#include "core/sim/virtual_drive.hpp"

#include <gtest/gtest.h>

#include "core/storage/slots.hpp"
#include "core/storage/wav_fixture.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::sim {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::names_in;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

TEST(VirtualDrive, MountsAfterAttachAndGoesAwayOnEject) {
  TestFolder folder;
  VirtualDrive drive(folder.path() / "virtual-drive", std::chrono::milliseconds(0));
  int ejects = 0;
  drive.on_eject([&] { ++ejects; });

  EXPECT_EQ(drive.msc_status().value(), std::nullopt);
  EXPECT_EQ(drive.msc_eject().value(), std::nullopt);
  EXPECT_EQ(storage::vorlane_mount_root(drive).error(), "VORLANE drive is not mounted");

  drive.attach();
  EXPECT_EQ(storage::vorlane_mount_root(drive).value(), folder.path() / "virtual-drive");
  EXPECT_TRUE(fs::is_directory(folder.path() / "virtual-drive/TABLE/TABLE10"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "virtual-drive/SAMPLE/SAMPLE1"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "virtual-drive/Firmware"));
  EXPECT_EQ(storage::storage_slots(drive, "sample").value().size(), 10u);

  EXPECT_EQ(drive.msc_eject().value(), std::optional<std::string>("virtual"));
  EXPECT_EQ(ejects, 1);
  EXPECT_EQ(drive.msc_status().value(), std::nullopt);
  EXPECT_EQ(drive.msc_eject().value(), std::nullopt);
  EXPECT_EQ(ejects, 1);
}

TEST(VirtualDrive, NotMountedUntilTheDelayHasPassed) {
  TestFolder folder;
  VirtualDrive drive(folder.path(), std::chrono::hours(1));
  drive.attach();
  EXPECT_EQ(drive.msc_status().value(), std::nullopt);
  EXPECT_EQ(drive.msc_eject().value(), std::optional<std::string>("virtual"));  // present, though not mounted
}

TEST(VirtualDrive, FolderThatCannotBeMade) {
  TestFolder folder;
  write_file(folder.path() / "blocked", "");
  VirtualDrive drive(folder.path() / "blocked/drive", std::chrono::milliseconds(0));
  drive.attach();
  EXPECT_EQ(drive.msc_status().error(), "virtual drive: Not a directory (os error 20)");
}

// A mounted drive, a loop in the library to place into TABLE4, and that slot's folder.
class ADriveWithALoop : public ::testing::Test {
 protected:
  ADriveWithALoop() {
    drive_.attach();
    fs::create_directories(app_ / "library/tables");
    const auto wav = storage::fixture::pcm16_mono_wav(48000, storage::fixture::sine16(100, 48000, 4096));
    write_file(app_ / "library/tables/loop.wav", std::string(wav.begin(), wav.end()));
    fs::create_directories(slot_);
  }

  // An old file larger than the point where the faulty writes below break.
  static std::string large_old_file() {
    const auto old = storage::fixture::pcm16_mono_wav(48000, storage::fixture::sine16(300, 48000, 8192));
    return {old.begin(), old.end()};
  }

  Result<std::string> place(vorlane::testing::RecordingSink& sink) {
    return storage::storage_import_wav(app_, drive_, sink, "table", 4, (app_ / "library/tables/loop.wav").string(),
                                       "auto");
  }
  Result<std::string> place() {
    vorlane::testing::RecordingSink sink;
    return place(sink);
  }

  TestFolder folder_;
  VirtualDrive drive_{folder_.path() / "drive", std::chrono::milliseconds(0)};
  const fs::path app_ = folder_.path() / "app";
  const fs::path slot_ = folder_.path() / "drive/TABLE/TABLE4";
};

TEST_F(ADriveWithALoop, AWriteThatFailsPartWayLeavesNoNewFileAndPutsTheOldOneBack) {
  write_file(slot_ / "old.wav", "old");
  write_file(slot_ / "._old.wav", "apple");

  vorlane::testing::RecordingSink sink;
  drive_.break_writes_after(1000);
  EXPECT_EQ(place(sink).error(), "read-back failed: unexpected end of file");
  // The slot's previous file is put back whole; its AppleDouble companion stays gone.
  EXPECT_EQ(names_in(slot_), std::set<std::string>{"old.wav"});
  EXPECT_EQ(vorlane::testing::read_text(slot_ / "old.wav"), "old");
  EXPECT_GT(sink.count("storage://progress"), 0u);

  drive_.break_writes_after(std::nullopt);
  EXPECT_TRUE(place());
  EXPECT_EQ(names_in(slot_), std::set<std::string>{"loop.wav"});
}

// The new file breaks after 1000 bytes, and so does putting back an old file larger than that: the error says
// where the old file's copy is, and the copy is whole.
TEST_F(ADriveWithALoop, AnOldFileThatCannotBePutBackIsNamedWithItsCopy) {
  write_file(slot_ / "old.wav", large_old_file());

  drive_.break_writes_after(1000);
  const fs::path copy = app_ / "replaced slot files/TABLE4/old.wav";
  EXPECT_EQ(place().error(),
            "read-back failed: unexpected end of file; putting old.wav back failed (read-back failed: unexpected end "
            "of file): its copy is at " +
                copy.string());
  EXPECT_EQ(vorlane::testing::read_text(copy), large_old_file());
  EXPECT_EQ(names_in(slot_), std::set<std::string>{});  // neither a broken file nor a temporary one
}

// A one-shot fault breaks the new file only: the old file, larger than the cut, goes back whole, and the write
// after that needs no healing.
TEST_F(ADriveWithALoop, AFaultOnTheNextWriteOnlyLeavesTheOldFileWhole) {
  write_file(slot_ / "old.wav", large_old_file());

  drive_.break_next_write_after(1000);
  EXPECT_EQ(place().error(), "read-back failed: unexpected end of file");
  EXPECT_EQ(names_in(slot_), std::set<std::string>{"old.wav"});
  EXPECT_EQ(vorlane::testing::read_text(slot_ / "old.wav"), large_old_file());

  EXPECT_TRUE(place());
  EXPECT_EQ(names_in(slot_), std::set<std::string>{"loop.wav"});
}

}  // namespace
}  // namespace vorlane::sim
