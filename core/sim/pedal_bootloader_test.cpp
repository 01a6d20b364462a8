/*
 * Tests the bootloader at three depths: called directly on prepared folders, reached through a
 * virtual pedal and drive as a user would, and with a state folder that cannot be written. The
 * later two start the pedal through start_after_eject, which finishes in its own time, so they
 * poll present() with a limit before they look at the result.
 */
#include "core/sim/pedal_bootloader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "core/firmware/drive_firmware.hpp"
#include "core/firmware/image_fixture.hpp"
#include "core/link/device_commands.hpp"
#include "core/sim/virtual_drive.hpp"
#include "core/testing/test_folder.hpp"
#include "core/testing/virtual_link.hpp"

namespace vorlane::sim {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::names_in;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

const std::string kFirmware = firmware::fixture::firmware_image(1024);
// The length 8 is spelled out because the zero bytes would otherwise end the string early. Byte 4
// is 0xD1, whose high half is not 0xF, so the version must stay as it is.
const std::string kNorData = firmware::fixture::image(std::string_view("\x87\x77\xEF\xFC\xD1\x23\x00\x00", 8), 65536);
// Byte 4 has the high half of a firmware image, so nothing but the validation keeps this one from
// raising the version.
const std::string kBadMagic = firmware::fixture::image(std::string_view("\x00\x11\x22\x33\xF0\x00\x00\x00", 8), 1024);

TEST(PedalBootloader, InstallsOnlyAGoodImageFoundFirst) {
  const FirmwareVersion current{1, 6, 0};
  const struct {
    const char* folder;
    std::vector<std::pair<const char*, std::string>> files;
    FirmwareVersion after;
    std::set<std::string> left;
  } cases[] = {
      {"Firmware", {}, current, {}},
      {"Firmware", {{"fw.bin", kFirmware}, {"notes.txt", "x"}}, {1, 6, 1}, {"notes.txt"}},
      {"firmware", {{"FW.BIN", kFirmware}}, {1, 6, 1}, {}},
      {"Firmware", {{"nor.bin", kNorData}}, current, {}},
      {"Firmware", {{"bad.bin", kBadMagic}}, current, {"bad.bin"}},
      // The junk comes first in the search and stops it.
      {"Firmware", {{"._fw.bin", "fork"}, {"fw.bin", kFirmware}}, current, {"._fw.bin", "fw.bin"}},
      {"Updates", {{"fw.bin", kFirmware}}, current, {"fw.bin"}},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so that files left by one cannot be found by the next.
    TestFolder drive;
    fs::create_directory(drive.path() / c.folder);
    for (const auto& [name, bytes] : c.files) write_file(drive.path() / c.folder / name, bytes);
    EXPECT_EQ(run_bootloader(drive.path(), current), c.after) << c.folder << " " << c.files.size();
    EXPECT_EQ(names_in(drive.path() / c.folder), c.left);
  }
  // The carry needs its own starting version: both lower fields are at 255 and wrap together.
  TestFolder drive;
  fs::create_directory(drive.path() / "Firmware");
  write_file(drive.path() / "Firmware" / "fw.bin", kFirmware);
  EXPECT_EQ(run_bootloader(drive.path(), {1, 255, 255}), (FirmwareVersion{2, 0, 0}));
}

// The whole road: an image installed from the library through the command's code, the drive ejected, and the
// pedal back in HID mode reporting the next version.
TEST(PedalBootloader, AnInstalledImageIsPickedUpAfterEject) {
  testing::VirtualLink link;
  TestFolder app;
  TestFolder drive_folder;
  VirtualDrive drive(drive_folder.path(), std::chrono::milliseconds(0));
  // Ejecting is what starts the pedal again, with the drive's folder as the place to look for an
  // image.
  drive.on_eject([&] { link.pedal.start_after_eject(drive.folder()); });

  ASSERT_TRUE(link.hid.connect(std::nullopt));
  const auto before = link::device_info(link.hid);
  ASSERT_TRUE(before) << before.error();

  ASSERT_TRUE(link::mode_switch_to_storage(link.hid));
  // Leaving HID mode is not immediate; this waits up to 200 × 5 ms, one second, before the drive
  // is attached.
  for (int i = 0; i < 200 && link.pedal.present(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(link.pedal.present());
  link.hid.disconnect();
  drive.attach();

  fs::create_directories(app.path() / "library" / "firmware");
  write_file(app.path() / "library" / "firmware" / "next.bin", kFirmware);
  const auto installed =
      firmware::storage_fw_install(app.path(), drive, link.events, (app.path() / "library/firmware/next.bin").string());
  ASSERT_TRUE(installed) << installed.error();
  // Installing just places the file; it must still be there until the eject.
  EXPECT_EQ(names_in(drive_folder.path() / "Firmware"), std::set<std::string>{"next.bin"});

  ASSERT_EQ(drive.msc_eject().value(), kVirtualDiskName);
  for (int i = 0; i < 500 && !link.pedal.present(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(link.pedal.present());
  ASSERT_TRUE(link.hid.connect(std::nullopt));
  const auto after = link::device_info(link.hid);
  ASSERT_TRUE(after) << after.error();
  // The sum is an int, so the cast brings it back to a byte that wraps from 255 to 0 as the
  // version field does.
  EXPECT_EQ(std::tuple(after->fw_major, after->fw_minor, after->fw_patch),
            std::tuple(before->fw_major, before->fw_minor, static_cast<uint8_t>(before->fw_patch + 1)));
  EXPECT_TRUE(names_in(drive_folder.path() / "Firmware").empty());
}

// The bootloader has deleted the image by the time the pedal stores the new version: a memory that fails then
// must be reported, and the pedal still runs what it installed.
TEST(PedalBootloader, AnInstalledVersionThatCannotBeSavedIsReported) {
  TestFolder folder;
  // An ordinary file stands where the state path needs a folder, so nothing can be saved beneath
  // it.
  write_file(folder.path() / "blocked", "");
  // The report may come from another thread than the test's, so both sides lock. The mutex and the
  // list are declared before the pedal to outlive it.
  std::mutex mutex;
  std::vector<std::string> reports;
  VirtualPedalOptions options = testing::unpaced();
  options.state_folder = folder.path() / "blocked" / "pedal";
  options.report = [&](const std::string& text) {
    std::lock_guard lock(mutex);
    reports.push_back(text);
  };
  VirtualPedal pedal(options);
  fs::create_directory(folder.path() / "Firmware");
  write_file(folder.path() / "Firmware" / "fw.bin", kFirmware);

  pedal.start_after_eject(folder.path());
  for (int i = 0; i < 500 && !pedal.present(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(pedal.present());
  EXPECT_EQ(pedal.state().firmware, (FirmwareVersion{1, 6, 1}));
  EXPECT_TRUE(names_in(folder.path() / "Firmware").empty());
  // Declared last, the lock is released before the pedal is destroyed, so a late report cannot
  // deadlock.
  std::lock_guard lock(mutex);
  ASSERT_EQ(reports.size(), 1u);
  // rfind from position 0 tests for a prefix; the system's own error text after it is left open.
  EXPECT_EQ(reports[0].rfind("firmware 1.6.1 is installed but could not be saved; the pedal will start with 1.6.0 "
                             "next time: ",
                             0),
            0u);
}

}  // namespace
}  // namespace vorlane::sim
