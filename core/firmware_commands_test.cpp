// The firmware and dropped-import rows of the command table, driven through the dispatcher as the interface
// drives them.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>

#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/firmware/image_fixture.hpp"
#include "core/storage/test_drive.hpp"
#include "core/testing/command_rows.hpp"
#include "core/testing/temp_home.hpp"
#include "core/testing/virtual_link.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::names_in;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

// The TempHome base is constructed before the members, so its paths can be used in their
// initialisers. `link` and `mount` must stay declared above `dispatcher`, whose context is built
// from them.
struct FirmwareCommands : ::testing::Test, testing::TempHome {
  testing::VirtualLink link;
  TestFolder mount;
  fs::path local = app_data / "library" / "firmware";
  Dispatcher dispatcher{
      Context{link.hid, link.events, folders, std::make_shared<storage::testing::FolderDrive>(mount.path())}};

  // Waits for the answer whichever mode the command has, so the tests read as plain calls. Without
  // arguments an empty object is sent.
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    return testing::call_and_wait(dispatcher, name, args);
  }
};

TEST_F(FirmwareCommands, RowsInTheirPlaceAndMode) {
  const testing::CommandRow rows[] = {
      {"storage_fw_status", Mode::worker},     {"storage_fw_local_list", Mode::worker},
      {"storage_fw_install", Mode::worker},    {"storage_fw_clear", Mode::worker},
      {"storage_fw_local_reveal", Mode::main}, {"import_dropped", Mode::worker},
  };
  // The rows must follow one another in the table in exactly this order and with these modes. Only
  // the reveal command runs in main mode.
  testing::expect_consecutive_rows(rows);
  // The position of the first row, counted from 0. Adding or removing a row ahead of it changes
  // this number.
  EXPECT_EQ(find_command(rows[0].first) - command_table().data(), 27);
}

// One image goes the whole way: imported from the home folder, listed, revealed, installed on the
// drive, reported there and cleared. Each step needs the state left by the one before, so they
// cannot be reordered.
TEST_F(FirmwareCommands, LocalImagesInstalledOnTheDriveAndCleared) {
  const std::string image = firmware::fixture::firmware_image(4096);
  write_file(home.path() / "fw.bin", image);
  const Json item{{"path", (home.path() / "fw.bin").string()}, {"kind", "firmware"}};
  const auto imported = call("import_dropped", Json{{"items", Json::array({item})}});
  ASSERT_TRUE(imported) << imported.error();
  // The answer is compared as dumped text, which also fixes the order of the keys. The image has
  // 4104 bytes, 8 more than the number given to firmware_image(), and the note shows that as 4 KB.
  EXPECT_EQ(imported->dump(), R"j([{"file_name":"fw.bin","kind":"firmware","ok":true,"saved":"fw.bin",)j"
                              R"j("note":"firmware update image (4 KB)"}])j");

  const auto local_list = call("storage_fw_local_list");
  ASSERT_TRUE(local_list) << local_list.error();
  EXPECT_EQ(local_list->dump(), R"j([{"file_name":"fw.bin","path":")j" + (local / "fw.bin").string() +
                                    R"j(","size":4104,"valid":true,"detail":"firmware update image (4 KB)"}])j");
  EXPECT_EQ(call("storage_fw_local_reveal").value(), local.string());
  // The fixture records revealed paths, so this also proves that the folder was opened once and
  // nothing else was.
  EXPECT_EQ(revealed, std::vector<fs::path>{local});

  // The image is in the library by now but not on the drive, and the status reports the drive
  // only.
  EXPECT_EQ(call("storage_fw_status").value(), Json::array());
  const auto installed = call("storage_fw_install", Json{{"path", (local / "fw.bin").string()}});
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, "fw.bin — firmware update image (4 KB), verified ✓");
  // The total is the full file size in bytes, the same 4104 as in the list, not the rounded figure
  // of the note.
  EXPECT_EQ(link.events.take("storage://progress")->dump(), R"j({"done":0,"phase":"write","total":4104})j");
  const auto status = call("storage_fw_status");
  ASSERT_TRUE(status) << status.error();
  ASSERT_EQ(status->size(), 1u);
  EXPECT_EQ((*status)[0]["file_name"], "fw.bin");
  EXPECT_EQ((*status)[0]["valid"], true);

  // Clearing answers with the names of the removed files. The folder checked next is "Firmware" on
  // the drive, not the library's "firmware".
  EXPECT_EQ(call("storage_fw_clear").value(), Json::parse(R"j(["fw.bin"])j"));
  EXPECT_TRUE(names_in(mount.path() / "Firmware").empty());
}

TEST_F(FirmwareCommands, ArgumentsAreCheckedBeforeAnyFileWork) {
  // Together the cases cover a missing argument, a wrong type, a wrong element, a missing key and
  // a wrong type inside an element. The last one has the right type but an unknown value, so its
  // error comes from the import itself and names no argument.
  const struct {
    const char* command;
    const char* args;
    const char* error;
  } cases[] = {
      {"storage_fw_install", R"j({})j", "missing argument `path` of command `storage_fw_install`"},
      {"storage_fw_install", R"j({"path":7})j",
       "invalid argument `path` of command `storage_fw_install`: expected a string, got 7"},
      {"import_dropped", R"j({})j", "missing argument `items` of command `import_dropped`"},
      {"import_dropped", R"j({"items":{}})j",
       "invalid argument `items` of command `import_dropped`: expected an array, got an object"},
      {"import_dropped", R"j({"items":["x"]})j",
       "invalid argument `items` of command `import_dropped`: element 0: expected an object with `path` and "
       "`kind`, got a string"},
      {"import_dropped", R"j({"items":[{"path":"/x"}]})j",
       "invalid argument `items` of command `import_dropped`: element 0: missing key `kind`"},
      {"import_dropped", R"j({"items":[{"path":"/x","kind":null}]})j",
       "invalid argument `items` of command `import_dropped`: element 0: key `kind`: expected a string, got null"},
      {"import_dropped", R"j({"items":[],"method":3})j",
       "invalid argument `method` of command `import_dropped`: expected a string, got 3"},
      {"import_dropped", R"j({"items":[],"method":"fast"})j", "unknown table method 'fast'"},
  };
  for (const auto& c : cases) {
    const auto r = call(c.command, Json::parse(c.args));
    ASSERT_FALSE(r) << c.command << " " << c.args;
    EXPECT_EQ(r.error(), c.error);
  }
  // No refused call may have created the application data folder. This has to be checked before
  // the calls below, because an accepted import creates the library folder even for an empty list.
  EXPECT_FALSE(fs::exists(app_data));
  // A missing or null method means "auto".
  EXPECT_EQ(call("import_dropped", Json::parse(R"j({"items":[],"method":null})j")).value(), Json::array());
  EXPECT_EQ(call("import_dropped", Json::parse(R"j({"items":[]})j")).value(), Json::array());
}

}  // namespace
}  // namespace vorlane::commands
