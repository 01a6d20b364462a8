// The connection diagnosis through the dispatcher, over fixture trees of /sys, /proc, /dev, /etc and /usr/lib.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/sim/virtual_drive.hpp"
#include "core/storage/linux_drive.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/sys_tree.hpp"
#include "core/testing/temp_home.hpp"
#include "core/testing/unprivileged.hpp"
#include "core/text.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::write_file;

// A HID library that only lists; nothing here is opened.
class ListingOnly final : public link::HidLibrary {
 public:
  explicit ListingOnly(std::vector<link::HidDeviceInfo> devices) : devices_(std::move(devices)) {}
  Result<std::vector<link::HidDeviceInfo>> enumerate() override { return devices_; }
  Result<std::unique_ptr<link::HidDevice>> open_path(const std::string&) override { return fail("not here"); }
  Result<std::unique_ptr<link::HidDevice>> open_ids(uint16_t, uint16_t) override { return fail("not here"); }

 private:
  std::vector<link::HidDeviceInfo> devices_;
};

// The pedal's vendor id with another product id: 0x3748 is the 14152 in the expected JSON, so the
// HID listing is filtered by vendor only.
const link::HidDeviceInfo kStLink{0x0483, 0x3748, "STM32 STLink", "STMicroelectronics", std::nullopt, "/dev/hidraw0"};
// A different vendor id, so no expected reply mentions this device even where a case lists it.
const link::HidDeviceInfo kMouse{0x046D, 0xC077, "USB Optical Mouse", "Logitech", std::nullopt, "/dev/hidraw1"};
// 0x572B is the 22315 of the expected JSON, and the path names the same hidraw3 that set_up adds
// to the trees.
const link::HidDeviceInfo kPedal{0x0483, 0x572B, "VORLANE", "GRAVELLO", "V1", "/dev/hidraw3"};

// How the machine stands in each case.
struct Machine {
  // What the HID library reports is set apart from the trees below, so a case can have a device in
  // one and not in the other.
  std::vector<link::HidDeviceInfo> listed{};
  bool pedal_node = false;     // the pedal's hidraw3 in /sys and in /dev
  bool drive = false;          // the pedal's drive sdb in /sys
  std::string mountinfo{};     // /proc/self/mountinfo
  const char* rule = nullptr;  // "etc", "usr_lib", "masked" (empty in /etc over the package's) or none
};

// A machine's trees under one temporary root, the HID listing and the diagnosis's context over them.
struct Ground : testing::TempHome {
  // Members are built in this order: the roots below derive from this path, and the HID state
  // takes the sink declared before it.
  fs::path root = home.path() / "root";
  testing::RecordingSink events;
  std::vector<link::HidDeviceInfo> listed;
  link::HidState hid{
      [this]() -> Result<std::unique_ptr<link::HidLibrary>> { return std::make_unique<ListingOnly>(listed); }, events};
  diagnosis::SystemRoots roots{root / "sys", root / "dev", root / "etc", root / "usr/lib"};

  // Both foreign nodes are in every machine's sysfs, so each case also checks that the node scan
  // passes them over.
  Ground() {
    const testing::SysTree tree(roots.sys);
    tree.add_hidraw("1-1", "0483", "3748", "hidraw0");  // another device of the same vendor
    tree.add_hidraw("1-3", "046d", "c077", "hidraw1");
    fs::create_directories(roots.dev);
    fs::create_directories(root / "proc/self");
  }

  // Adds one case's state to the trees the constructor laid out; it has to run before the
  // diagnosis reads them.
  void set_up(const Machine& m) {
    listed = m.listed;
    const testing::SysTree tree(roots.sys);
    if (m.pedal_node) {
      tree.add_hidraw("1-2", "0483", "572b", "hidraw3");
      // An ordinary file takes the place of the device node, since the check only asks whether it
      // can be opened. Owner-only permissions let its creator in and keep another user out, which
      // NodeThisUserMayNotOpen relies on.
      write_file(roots.dev / "hidraw3", "");
      fs::permissions(roots.dev / "hidraw3", fs::perms::owner_read | fs::perms::owner_write);
    }
    // In storage mode the product id is 572a, not the HID side's 572b. The partition's number 8:17
    // is what ties sdb1 to its line in mountinfo.
    if (m.drive) tree.add_disk("1-4", "0483", "572a", "sdb", "8:16", {{"sdb1", "8:17"}});
    // Written even when the text is empty, so that "nothing mounted" differs from a mount table
    // that cannot be read.
    write_file(root / "proc/self/mountinfo", m.mountinfo);
    const std::string rule = m.rule ? m.rule : "";
    const fs::path etc_rules = roots.etc / "udev/rules.d";
    const fs::path lib_rules = roots.usr_lib / "udev/rules.d";
    fs::create_directories(etc_rules);
    fs::create_directories(lib_rules);
    if (rule == "etc") write_file(etc_rules / diagnosis::kUdevRuleFile, "SUBSYSTEM==\"hidraw\"\n");
    // The masked case needs both files: the package's rule with content here, and the empty one of
    // the same name in /etc, which udev prefers.
    if (rule == "usr_lib" || rule == "masked")
      write_file(lib_rules / diagnosis::kUdevRuleFile, "SUBSYSTEM==\"hidraw\"\n");
    if (rule == "masked") write_file(etc_rules / diagnosis::kUdevRuleFile, "");
  }

  Context context(std::shared_ptr<storage::Drive> drive) {
    Context c{hid, events, folders, std::move(drive)};
    // Points the diagnosis at the fixture trees, so the rules and nodes of the machine running the
    // test play no part.
    c.system_roots = roots;
    return c;
  }

  // Takes the same sysfs as the node scan and the fixture's proc folder, so the mount state comes
  // from the text set_up wrote.
  std::shared_ptr<storage::Drive> linux_drive() const {
    return std::make_shared<storage::LinuxDrive>(roots.sys, root / "proc");
  }
};

// Each row pairs a machine with the whole reply, compared as text, so names, order and nulls of
// the fields all count. The rows expect runs_as_root to be true and hold only when the tests run
// as root.
TEST(ConnectionDiagnosis, FactsOfEachMachine) {
  // The third field, 8:17, is the device number of sdb1. Mountinfo writes a space as octal \040,
  // so this mount point must come back as "/media/me/VOR LANE".
  const std::string mounted = "96 22 8:17 / /media/me/VOR\\040LANE rw,nosuid - vfat /dev/sdb1 rw\n";
  const struct {
    const char* name;
    Machine machine;
    const char* facts;
  } cases[] = {
      {"no pedal: only another device of its vendor",
       {.listed = {kStLink, kMouse}, .rule = "usr_lib"},
       R"({"hid_devices":[{"product_id":14152,"path":"/dev/hidraw0"}],"drive":null,"hidraw_nodes":[],)"
       R"("udev_rule_installed":true,"runs_as_root":true})"},
      {"rule missing",
       {.listed = {kMouse, kPedal}, .pedal_node = true},
       R"({"hid_devices":[{"product_id":22315,"path":"/dev/hidraw3"}],"drive":null,"hidraw_nodes":[)"
       R"({"node":"@/dev/hidraw3","product_id":22315,"read_write":true,"error":null}],)"
       R"("udev_rule_installed":false,"runs_as_root":true})"},
      {"rule masked by an empty file of the same name in /etc",
       {.listed = {kPedal}, .pedal_node = true, .rule = "masked"},
       R"({"hid_devices":[{"product_id":22315,"path":"/dev/hidraw3"}],"drive":null,"hidraw_nodes":[)"
       R"({"node":"@/dev/hidraw3","product_id":22315,"read_write":true,"error":null}],)"
       R"("udev_rule_installed":false,"runs_as_root":true})"},
      {"storage mode, drive mounted",
       {.listed = {kMouse}, .drive = true, .mountinfo = mounted, .rule = "etc"},
       R"({"hid_devices":[],"drive":{"name":"sdb","mounted":true,"mount":"/media/me/VOR LANE"},"hidraw_nodes":[],)"
       R"("udev_rule_installed":true,"runs_as_root":true})"},
      {"storage mode, drive not mounted",
       {.drive = true, .mountinfo = "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n", .rule = "etc"},
       R"({"hid_devices":[],"drive":{"name":"sdb","mounted":false,"mount":null},"hidraw_nodes":[],)"
       R"("udev_rule_installed":true,"runs_as_root":true})"},
      {"all fine",
       {.listed = {kStLink, kPedal}, .pedal_node = true, .rule = "etc"},
       R"({"hid_devices":[{"product_id":14152,"path":"/dev/hidraw0"},{"product_id":22315,"path":"/dev/hidraw3"}],)"
       R"("drive":null,"hidraw_nodes":[{"node":"@/dev/hidraw3","product_id":22315,"read_write":true,"error":null}],)"
       R"("udev_rule_installed":true,"runs_as_root":true})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Ground for each row keeps one machine's files out of the next.
    Ground machine;
    machine.set_up(c.machine);
    // Declared after the Ground, so it is destroyed first and joins its workers while the state
    // they use still exists.
    Dispatcher dispatcher{machine.context(machine.linux_drive())};
    const auto facts = testing::call_and_wait(dispatcher, "connection_diagnosis");
    ASSERT_TRUE(facts) << facts.error();
    std::string expected = c.facts;
    // '@' holds the place of the temporary root, whose path is known only at run time:
    // "@/dev/hidraw3" becomes that root followed by /dev/hidraw3.
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, path_text(machine.root));
    EXPECT_EQ(facts->dump(), expected);
  }
}

// Root may open any node, so the refusal a player meets is only seen from another user.
TEST(ConnectionDiagnosis, NodeThisUserMayNotOpen) {
  Ground machine;
  machine.set_up({.listed = {kPedal}, .pedal_node = true});
  // Lets the other user pass through the temporary folder. The node itself keeps its owner-only
  // mode, so the refusal comes from the node and not from a folder above it.
  fs::permissions(machine.home.path(), fs::perms::all, fs::perm_options::add);
  auto drive = machine.linux_drive();
  // Calls the diagnosis directly instead of through a dispatcher, and brings back plain text: the
  // JSON, or the error, which would then show up in the comparison.
  const std::string facts = testing::run_unprivileged([&] {
    const auto d = diagnosis::connection_diagnosis(machine.hid, *drive, machine.roots);
    return d ? Json(*d).dump() : d.error();
  });
  EXPECT_EQ(facts, R"({"hid_devices":[{"product_id":22315,"path":"/dev/hidraw3"}],"drive":null,"hidraw_nodes":[)"
                   R"({"node":")" +
                       path_text(machine.roots.dev / "hidraw3") +
                       R"j(","product_id":22315,"read_write":false,"error":"Permission denied (os error 13)"}],)j"
                       R"("udev_rule_installed":false,"runs_as_root":false})");
}

TEST(ConnectionDiagnosis, NodeListedButMissingFromDev) {
  Ground machine;
  machine.set_up({.listed = {kPedal}, .pedal_node = true, .rule = "etc"});
  // The sysfs entry stays, so the node is still reported, now with error 2 (no such file) where a
  // refusal gives 13.
  fs::remove(machine.roots.dev / "hidraw3");
  Dispatcher dispatcher{machine.context(machine.linux_drive())};
  const auto facts = testing::call_and_wait(dispatcher, "connection_diagnosis");
  ASSERT_TRUE(facts) << facts.error();
  EXPECT_EQ(facts->at("hidraw_nodes").dump(),
            R"([{"node":")" + path_text(machine.roots.dev / "hidraw3") +
                R"j(","product_id":22315,"read_write":false,"error":"No such file or directory (os error 2)"}])j");
}

// The virtual pedal's drive is there from the mode switch on, and mounted a moment later.
TEST(ConnectionDiagnosis, VirtualDriveBeforeAndAfterItsMount) {
  Ground machine;
  machine.set_up({.rule = "etc"});
  // Given an hour as its duration, the drive is still unmounted when the second diagnosis runs.
  // The test thus sees two states: no drive before attach, then a drive without a mount.
  auto drive = std::make_shared<sim::VirtualDrive>(machine.home.path() / "drive", std::chrono::hours(1));
  Dispatcher dispatcher{machine.context(drive)};
  EXPECT_EQ(testing::call_and_wait(dispatcher, "connection_diagnosis")->at("drive"), nullptr);
  drive->attach();
  EXPECT_EQ(testing::call_and_wait(dispatcher, "connection_diagnosis")->at("drive").dump(),
            R"({"name":"virtual","mounted":false,"mount":null})");
}

TEST(ConnectionDiagnosis, DriveFailureIsPassedOn) {
  Ground machine;
  machine.set_up({.drive = true});
  // With the drive present in sysfs its mount state has to be looked up, and that now fails. The
  // command must reply with this error and not claim that the drive is absent or unmounted.
  fs::remove(machine.root / "proc/self/mountinfo");
  Dispatcher dispatcher{machine.context(machine.linux_drive())};
  EXPECT_EQ(testing::call_and_wait(dispatcher, "connection_diagnosis").error(),
            "mountinfo failed: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vorlane::commands
