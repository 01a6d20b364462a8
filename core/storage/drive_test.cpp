/*
 * Checks the drive code without a pedal. The text parsers are fed literal tool output, while the
 * macOS and Linux drives are given a runner that logs each command line and returns a prepared
 * result, so tests can compare both the answer and the commands behind it. The Linux tests also
 * build small /sys and /proc trees, in which device numbers tie a disk to its line in the mount
 * table. The AppleDouble tests work on real files in a test folder.
 */
#include "core/storage/drive.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/apple_double.hpp"
#include "core/storage/ioreg_listing.hpp"
#include "core/storage/linux_drive.hpp"
#include "core/storage/macos_drive.hpp"
#include "core/storage/mount_table.hpp"
#include "core/storage/mountinfo.hpp"
#include "core/storage/tool_output.hpp"
#include "core/testing/sys_tree.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::storage {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

// --- ioreg -------------------------------------------------------------------------------------------------

constexpr const char* kPedal = "    |   \"idVendor\" = 1155\n    |   \"idProduct\" = 22314\n";

// One listing and the disk name expected from it; an empty optional means no name may be found.
struct IoregCase {
  const char* name;
  std::string listing;
  std::optional<std::string> bsd;
};

// Order decides the outcome, because the latest ids are remembered across nodes: a name printed
// before the ids is skipped, and 1452 and 610 printed later replace 1155 and 22314 and hide disk3.
// In the row with blanks inside the quotes, the outer blanks are trimmed first and the quotes
// stripped after, so the blank behind disk8 survives.
TEST(Ioreg, FindsTheBsdNameUnderThePedal) {
  const IoregCase cases[] = {
      {"quoted name deeper in the tree",
       std::string("+-o VORLANE@01100000  <class IOUSBHostDevice>\n  {\n") + kPedal +
           "    | +-o IOMedia\n    |     \"BSD Name\" = \"disk4\"\n",
       "disk4"},
      {"BSD Name before any ids", "  \"BSD Name\" = \"disk2\"\n" + std::string(kPedal), std::nullopt},
      {"empty name passed over", std::string(kPedal) + "  \"BSD Name\" = \"\"\n  \"BSD Name\" = \"disk5\"\n", "disk5"},
      {"another device's ids come later",
       std::string(kPedal) + "  \"idVendor\" = 1452\n  \"idProduct\" = 610\n  \"BSD Name\" = \"disk3\"\n",
       std::nullopt},
      {"ids are not reset by a new node",
       std::string(kPedal) + "+-o Other\n  {\n  \"Other\" = 1\n  \"BSD Name\" = \"disk6\"\n", "disk6"},
      {"hexadecimal vendor reads as 0", "  \"idVendor\" = 0x483\n  \"idProduct\" = 22314\n  \"BSD Name\" = \"disk4\"\n",
       std::nullopt},
      {"CRLF lines and no final newline", "\"idVendor\" = 1155\r\n\"idProduct\" = 22314\r\n\"BSD Name\" = disk7",
       "disk7"},
      {"blanks inside the quotes stay", std::string(kPedal) + "  \"BSD Name\" =  \"\"disk8 \"\" \n", "disk8 "},
      {"the last = counts", std::string(kPedal) + "  \"BSD Name\" = a = disk9\n", "disk9"},
      {"no equals sign of its own: not the property", std::string(kPedal) + "  \"BSD Name\"=\"disk1\"\n", std::nullopt},
      {"empty output", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_drive_bsd_name(c.listing), c.bsd) << c.name;
}

TEST(Ioreg, NumbersAreUnsigned32BitDecimal) {
  // Text that is not a number gives 0, the same as a value past 32 bits: 4294967295 is the largest
  // accepted and 4294967296 already reads as 0. The bytes C2 A0 are a no-break space, which has to
  // be trimmed like a plain blank. That literal is split in two because the digits of 42 would
  // otherwise be read as part of the hexadecimal escape.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"\"idVendor\" = 1155", 1155},
      {"\"idVendor\" =   +22314  ", 22314},
      {"\"idVendor\" = 4294967295", UINT32_MAX},
      {"\"idVendor\" = 4294967296", 0},
      {"\"idVendor\" = -1", 0},
      {"\"idVendor\" = +", 0},
      {"\"idVendor\" = 0x483", 0},
      {"\"idVendor\" = 12 34", 0},
      {"\"idVendor\" =", 0},
      {"x = 1 = 77", 77},
      {"no equals", 0},
      {"\"idVendor\" = \xC2\xA0"
       "42",
       42},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(ioreg_number(line), value) << line;
}

// --- mount -------------------------------------------------------------------------------------------------

TEST(MountTable, FindsTheDisksFirstMountedVolume) {
  struct Case {
    const char* name;
    std::string table;
    std::optional<std::string> path;
  };
  // All rows look for disk4. A plain prefix match would not do, since disk41 and disk40s1 must be
  // refused. The folder runs from the first " on " to the last blank-parenthesis, so both marks
  // may also occur inside a volume's name. A line for the right disk that lacks either mark is
  // passed over, and the search goes on with the next line.
  const Case cases[] = {
      {"options after the last blank-parenthesis",
       "/dev/disk4s1 on /Volumes/My (A) (msdos, local, nodev, nosuid, noowners)\n", "/Volumes/My (A)"},
      {"the whole disk followed by a blank", "/dev/disk4 on /Volumes/VORLANE (msdos, local)\n", "/Volumes/VORLANE"},
      {"exactly the device", "/dev/disk4\n", std::nullopt},
      {"another disk with a longer number", "/dev/disk41 on /Volumes/X (apfs)\n/dev/disk40s1 on /Volumes/Y (apfs)\n",
       std::nullopt},
      {"the first qualifying line wins",
       "/dev/disk1s1 on / (apfs)\n/dev/disk4s2 on /Volumes/B (msdos)\n/dev/disk4s1 on /Volumes/A (msdos)\n",
       "/Volumes/B"},
      {"no \" on \"", "/dev/disk4s1 at /Volumes/A (msdos)\n/dev/disk4s2 on /Volumes/C (msdos)", "/Volumes/C"},
      {"no options", "/dev/disk4s1 on /Volumes/A\n", std::nullopt},
      {"CRLF", "/dev/disk4s1 on /Volumes/A (msdos)\r\n", "/Volumes/A"},
      {"a name holding \" on \"", "/dev/disk4s1 on /Volumes/on on (x) (msdos)\n", "/Volumes/on on (x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(find_mount_path(c.table, "disk4"), c.path) << c.name;
}

// A carriage return is dropped just before a newline but kept inside a line. Empty lines in the
// middle count, while a final newline adds no extra line. The invalid byte FF comes back as the
// three UTF-8 bytes of the replacement character.
TEST(ToolOutput, Lines) {
  EXPECT_EQ(tool_output_lines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(tool_output_lines("a\rb\n"), (std::vector<std::string>{"a\rb"}));
  EXPECT_EQ(tool_output_lines("\xFF\n"), (std::vector<std::string>{"\xEF\xBF\xBD"}));
}

// --- macOS drive over a stand-in for the tools -------------------------------------------------------------

struct FakeTools {
  // The defaults describe a pedal that is present, mounted and ejects without error, so a test
  // changes just the field it is about.
  std::string ioreg = std::string(kPedal) + "  \"BSD Name\" = \"disk4\"\n";
  std::string mount = "/dev/disk4s1 on /Volumes/VORLANE (msdos, local)\n";
  os::ProgramOutput diskutil{0, "", ""};
  std::string failing;  // the program that cannot be started
  std::vector<std::string> calls;

  // The returned function keeps a pointer to this object, so the FakeTools must outlive every
  // drive built from it.
  ProgramRunner runner() {
    return [this](const std::string& program, std::span<const std::string> args) -> Result<os::ProgramOutput> {
      std::string call = program;
      for (const auto& a : args) call += " " + a;
      // Logged before the failure check, so a program that cannot be started still shows up in
      // calls.
      calls.push_back(call);
      if (program == failing) return fail("No such file or directory (os error 2)");
      if (program == "ioreg") return os::ProgramOutput{0, ioreg, ""};
      if (program == "mount") return os::ProgramOutput{0, mount, ""};
      // Any other program name ends here too and gets the diskutil result.
      return diskutil;
    };
  }
};

TEST(MacDrive, StatusRunsIoregThenMount) {
  FakeTools tools;
  MacDrive drive(tools.runner());
  const auto status = drive.msc_status();
  ASSERT_TRUE(status && *status);
  EXPECT_EQ((*status)->bsd, "disk4");
  EXPECT_EQ((*status)->mount, "/Volumes/VORLANE");
  // Has to come before the vorlane_mount_root check below, which asks the drive again and so adds
  // further calls to the log.
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"ioreg -r -c IOUSBHostDevice -l", "mount"}));
  EXPECT_EQ(Json(**status).dump(), R"({"bsd":"disk4","mount":"/Volumes/VORLANE"})");
  EXPECT_EQ(vorlane_mount_root(drive), fs::path("/Volumes/VORLANE"));
}

TEST(MacDrive, AbsentOrUnmountedDriveIsNone) {
  FakeTools absent;
  // With no idProduct line the product stays 0, so disk0 is refused on both numbers.
  absent.ioreg = "\"idVendor\" = 1452\n\"BSD Name\" = \"disk0\"\n";
  MacDrive no_drive(absent.runner());
  EXPECT_EQ(no_drive.msc_status(), std::nullopt);
  EXPECT_EQ(absent.calls.size(), 1u);  // no mount run without a disk
  EXPECT_EQ(vorlane_mount_root(no_drive).error(), "VORLANE drive is not mounted");

  FakeTools unmounted;
  // The default listing still names disk4, but the table holds just disk1. That is a successful
  // answer of none from msc_status, and it becomes an error in vorlane_mount_root.
  unmounted.mount = "/dev/disk1s1 on / (apfs)\n";
  MacDrive present(unmounted.runner());
  EXPECT_EQ(present.msc_status(), std::nullopt);
  EXPECT_EQ(vorlane_mount_root(present).error(), "VORLANE drive is not mounted");
}

TEST(MacDrive, ToolsThatCannotStart) {
  for (const auto& [program, text] : {std::pair{"ioreg", "ioreg failed: No such file or directory (os error 2)"},
                                      std::pair{"mount", "mount failed: No such file or directory (os error 2)"}}) {
    FakeTools tools;
    tools.failing = program;
    MacDrive drive(tools.runner());
    EXPECT_EQ(drive.msc_status().error(), text);
    // The tool's error must come through as it is, not turned into the "not mounted" message.
    EXPECT_EQ(vorlane_mount_root(drive).error(), text);
  }
  FakeTools tools;
  // The failure shows up at the eject step, because the default ioreg listing still yields disk4
  // first.
  tools.failing = "diskutil";
  EXPECT_EQ(MacDrive(tools.runner()).msc_eject().error(), "diskutil failed: No such file or directory (os error 2)");
}

TEST(MacDrive, Eject) {
  FakeTools tools;
  MacDrive drive(tools.runner());
  EXPECT_EQ(drive.msc_eject().value(), std::optional<std::string>("disk4"));
  EXPECT_EQ(tools.calls.back(), "diskutil eject disk4");

  FakeTools busy;
  // The blanks and the newline around the tool's error text must be gone from the final message.
  busy.diskutil = {1, "", "  Volume VORLANE on disk4 failed to eject\n"};
  EXPECT_EQ(MacDrive(busy.runner()).msc_eject().error(),
            "eject failed (disk4): Volume VORLANE on disk4 failed to eject");

  FakeTools killed;
  // A process without an exit status counts as a failed eject; it must not be taken for status 0.
  killed.diskutil = {std::nullopt, "", "killed"};
  EXPECT_EQ(MacDrive(killed.runner()).msc_eject().error(), "eject failed (disk4): killed");

  FakeTools absent;
  absent.ioreg = "";
  EXPECT_EQ(MacDrive(absent.runner()).msc_eject().value(), std::nullopt);
  EXPECT_EQ(absent.calls, (std::vector<std::string>{"ioreg -r -c IOUSBHostDevice -l"}));  // no diskutil
}

// --- mountinfo ---------------------------------------------------------------------------------------------

TEST(Mountinfo, ParsesLinesAndUnescapesPaths) {
  // Four of the seven lines parse. The one without fields, the one with device x:1 and the one
  // with no minor number are dropped without ending the parse, so the 8:18 line becomes entry 3.
  // Escapes are a backslash and three octal digits: \040 is a blank, \011 a tab, \012 a newline
  // and \134 the backslash itself.
  const std::string text =
      "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
      "95 22 8:17 / /media/me/VORLANE\\040(A) rw,nosuid shared:50 - vfat /dev/sdb1 rw\n"
      "96 22 8:17 /TABLE /mnt/bind\\011tab\\012nl\\134bs rw - vfat /dev/sdb1 rw\n"
      "broken line\n"
      "97 22 x:1 / /bad rw - vfat x rw\n"
      "98 22 8: / /bad rw - vfat x rw\n"
      "99 22 8:18 / /media/me/\\777\\08 rw - vfat /dev/sdb2 rw";
  const auto entries = parse_mountinfo(text);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].major, 8u);
  EXPECT_EQ(entries[1].minor, 17u);
  EXPECT_EQ(entries[1].root, "/");
  EXPECT_EQ(entries[1].mount_point, "/media/me/VORLANE (A)");
  EXPECT_EQ(entries[2].root, "/TABLE");
  EXPECT_EQ(entries[2].mount_point, "/mnt/bind\ttab\nnl\\bs");
  EXPECT_EQ(entries[3].mount_point, "/media/me/\\777\\08");  // not escapes: past \377, and an 8
}

TEST(Mountinfo, UnescapeKeepsIncompleteEscapes) {
  // Two digits are too few for an escape, so the text stays as it was.
  EXPECT_EQ(unescape_mountinfo("a\\04"), "a\\04");
  EXPECT_EQ(unescape_mountinfo("\\"), "\\");
  // Octal 101 is 65, the letter A, and 102 is 66, the letter B. Octal 377 below is 255, the
  // largest value a byte can hold.
  EXPECT_EQ(unescape_mountinfo("\\101\\102"), "AB");
  EXPECT_EQ(unescape_mountinfo("\\377"), "\xFF");
}

// --- Linux drive over fixture /sys and /proc trees ---------------------------------------------------------

// A /sys with the pedal's disk (sdb, partition sdb1) on a USB device, a second USB disk and a virtual one.
class LinuxTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const vorlane::testing::SysTree tree(sys());
    tree.add_disk("1-1", "0781", "5583", "sda", "8:0");
    tree.add_disk("1-2", "0483", "572a", "sdb", "8:16", {{"sdb1", "8:17"}});
    fs::create_directories(sys() / "devices/virtual/block/loop0");
    write_file(sys() / "devices/virtual/block/loop0/dev", "7:0\n");
    // The target is resolved from the block folder that holds the link, hence the leading "..".
    // That folder must already exist, which the steps above see to.
    fs::create_directory_symlink("../devices/virtual/block/loop0", sys() / "block/loop0");
    // Just the folder is made here. Each test writes its own mountinfo, and UnreadableMountTable
    // relies on the file being absent.
    fs::create_directories(proc() / "self");
  }

  fs::path sys() const { return root.path() / "sys"; }
  fs::path proc() const { return root.path() / "proc"; }

  void mountinfo(const std::string& text) { write_file(proc() / "self/mountinfo", text); }

  struct Tools {
    std::vector<std::string> calls{};
    std::string failing_step{};  // the first argument of the step that fails with exit status 1
  };

  // Captures tools by reference, so the Tools object must outlive the drive that uses the runner.
  ProgramRunner runner(Tools& tools) {
    return [&tools](const std::string& program, std::span<const std::string> args) -> Result<os::ProgramOutput> {
      std::string call = program;
      for (const auto& a : args) call += " " + a;
      tools.calls.push_back(call);
      // Reads the first argument unchecked, so every command run through here needs at least one.
      // With failing_step left empty, the named steps all succeed.
      if (args[0] == tools.failing_step) return os::ProgramOutput{1, "", "Error unmounting: target is busy\n"};
      return os::ProgramOutput{0, "", ""};
    };
  }

  TestFolder root;
};

TEST_F(LinuxTree, FindsThePartitionsMountByDeviceNumber) {
  // Three lines carry 8:17, the number of sdb1. The first is a bind mount of the folder TABLE
  // rather than the volume's root, so it must be skipped although it comes first. The next one has
  // root "/" and wins over /mnt/second, and its \040 turns into a blank.
  mountinfo(
      "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
      "95 22 8:17 /TABLE /mnt/bind rw - vfat /dev/sdb1 rw\n"
      "96 22 8:17 / /media/me/VOR\\040LANE rw,nosuid - vfat /dev/sdb1 rw\n"
      "97 22 8:17 / /mnt/second rw - vfat /dev/sdb1 rw\n");
  LinuxDrive drive(sys(), proc());
  const auto status = drive.msc_status();
  ASSERT_TRUE(status && *status) << (status ? "none" : status.error());
  EXPECT_EQ((*status)->bsd, "sdb");
  EXPECT_EQ((*status)->mount, "/media/me/VOR LANE");
}

TEST_F(LinuxTree, WholeDiskWithoutPartitionTable) {
  // The number 8:16 belongs to sdb itself, so a volume on the bare disk has to be found as well as
  // one on a partition.
  mountinfo("96 22 8:16 / /media/me/VORLANE rw - vfat /dev/sdb rw\n");
  // vorlane_mount_root takes a non-const reference, which a temporary drive cannot bind to.
  // Dereferencing the temporary pointer gives an lvalue that lives until the end of the full
  // expression.
  EXPECT_EQ(vorlane_mount_root(*std::make_unique<LinuxDrive>(sys(), proc())), fs::path("/media/me/VORLANE"));
}

TEST_F(LinuxTree, PresentButNotMountedIsNone) {
  // Device 8:0 is sda, the other USB disk; its mount must not be taken for the pedal's.
  mountinfo("22 1 8:0 / /other rw - ext4 /dev/sda rw\n");
  LinuxDrive drive(sys(), proc());
  EXPECT_EQ(drive.msc_status(), std::nullopt);
  EXPECT_EQ(vorlane_mount_root(drive).error(), "VORLANE drive is not mounted");
}

TEST_F(LinuxTree, AbsentPedalIsNoneAndEjectRunsNothing) {
  // The mount table below still lists 8:17, so a leftover mount alone must not make the pedal
  // count as present.
  fs::remove(sys() / "block/sdb");
  mountinfo("96 22 8:17 / /media/me/VORLANE rw - vfat /dev/sdb1 rw\n");
  Tools tools;
  LinuxDrive drive(sys(), proc(), runner(tools));
  EXPECT_EQ(drive.msc_status(), std::nullopt);
  EXPECT_EQ(drive.msc_eject().value(), std::nullopt);
  EXPECT_TRUE(tools.calls.empty());
  // A missing /sys folder means no drive, not an error.
  EXPECT_EQ(LinuxDrive(root.path() / "nowhere", proc()).msc_status(), std::nullopt);
}

TEST_F(LinuxTree, UnreadableMountTable) {
  LinuxDrive drive(sys(), proc());
  // A mount table that cannot be read is an error, kept apart from a drive that is merely not
  // mounted.
  EXPECT_EQ(drive.msc_status().error(), "mountinfo failed: No such file or directory (os error 2)");
}

TEST_F(LinuxTree, EjectUnmountsEachVolumeOnceThenPowersOff) {
  // Both lines are mounts of the same partition, 8:17. The unmount step names the device and not
  // the folder, so sdb1 may appear once in the calls; the power-off then names the whole disk,
  // sdb.
  mountinfo(
      "96 22 8:17 / /media/me/VORLANE rw - vfat /dev/sdb1 rw\n"
      "97 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw\n");
  Tools tools;
  LinuxDrive drive(sys(), proc(), runner(tools));
  EXPECT_EQ(drive.msc_eject().value(), std::optional<std::string>("sdb"));
  EXPECT_EQ(tools.calls, (std::vector<std::string>{"udisksctl unmount --no-user-interaction -b /dev/sdb1",
                                                   "udisksctl power-off --no-user-interaction -b /dev/sdb"}));
}

TEST_F(LinuxTree, EjectFailureStopsWithTheToolsMessage) {
  mountinfo("96 22 8:17 / /media/me/VORLANE rw - vfat /dev/sdb1 rw\n");
  Tools tools{.failing_step = "unmount"};
  LinuxDrive drive(sys(), proc(), runner(tools));
  // The message holds the disk's name and the tool's error text without its final newline.
  EXPECT_EQ(drive.msc_eject().error(), "eject failed (sdb): Error unmounting: target is busy");
  EXPECT_EQ(tools.calls.size(), 1u);  // not powered off under a mounted volume
}

// --- AppleDouble files -------------------------------------------------------------------------------------

TEST(AppleDouble, Names) {
  // The last path component decides: "/drive/TABLE/._x" matches, but "x/._y/" ends in a slash,
  // which leaves that component empty. The bare prefix "._" is enough for a match.
  const std::pair<const char*, bool> cases[] = {
      {"._", true},         {"._a.wav", true}, {"/drive/TABLE/._x", true},
      {".DS_Store", false}, {"_.x", false},    {"a._b", false},
      {".", false},         {"/", false},      {"", false},
      {"x/._y/", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(is_apple_double(path), expected) << path;
}

TEST(AppleDouble, RemovesOnlyDirectFilesOfThatName) {
  TestFolder folder;
  const fs::path& f = folder.path();
  write_file(f / "._a.wav", "x");
  write_file(f / "._", "x");
  write_file(f / "a.wav", "x");
  write_file(f / ".DS_Store", "x");
  fs::create_directories(f / "._dir");
  fs::create_directories(f / "sub");
  write_file(f / "sub/._b.wav", "x");
  // The link has a matching name and leads to a folder, which tests that the link itself goes
  // while the folder behind it keeps its files.
  fs::create_directory_symlink(f / "sub", f / "._link");
  remove_apple_doubles(f);
  // Both matching files and the link are gone. The folder "._dir" stays despite its name, and the
  // next check shows that subfolders are not searched.
  EXPECT_EQ(vorlane::testing::names_in(f), (std::set<std::string>{"a.wav", ".DS_Store", "._dir", "sub"}));
  EXPECT_TRUE(fs::exists(f / "sub/._b.wav"));
  remove_apple_doubles(f / "missing");  // nothing happens, nothing is reported
}

}  // namespace
}  // namespace vorlane::storage
