// The storage-mode commands through the dispatcher, over the virtual pedal's drive in a temporary folder.

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <stdlib.h>

#include "core/app.hpp"
#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/sim/virtual_drive.hpp"
#include "core/storage/wav_fixture.hpp"
#include "core/testing/command_rows.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/temp_home.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::read_text;
using vorlane::testing::write_file;

// TempHome is a base, so its folders exist before the members that use them are built. The
// dispatcher comes last because its context is made from hid, events, folders and drive; it is
// also destroyed first, while they still exist.
struct StorageCommands : ::testing::Test, testing::TempHome {
  testing::RecordingSink events;
  // The loader fails at once, so these tests cannot reach real HID hardware.
  link::HidState hid{[]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no HID in this test"); }, events};
  std::shared_ptr<sim::VirtualDrive> drive =
      std::make_shared<sim::VirtualDrive>(home.path() / "drive", std::chrono::milliseconds(0));
  Dispatcher dispatcher{Context{hid, events, folders, drive}};

  // Only the path: tests that need files there create the folders themselves.
  fs::path library() const { return app_data / "library"; }

  // Blocks until the answer arrives, so worker commands can be checked in a straight line like
  // main-thread ones.
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    return testing::call_and_wait(dispatcher, name, args);
  }
};

// The helper compares addresses in the command table, so a command inserted between two of these
// rows fails the test until it is listed here too.
TEST(StorageCommandTable, RowsInOrderWithTheirModes) {
  const testing::CommandRow rows[] = {
      {"msc_eject", Mode::worker},
      {"msc_status", Mode::worker},
      {"storage_slots", Mode::worker},
      {"storage_export_slot", Mode::worker},
      {"storage_local_list", Mode::worker},
      {"storage_import_wav", Mode::worker},
      {"storage_delete_slot", Mode::worker},
      {"storage_local_reveal", Mode::main},
      {"storage_local_preview", Mode::worker},
      {"storage_slot_preview", Mode::worker},
  };
  testing::expect_consecutive_rows(rows);
}

TEST_F(StorageCommands, DriveStatusAndEject) {
  EXPECT_EQ(call("msc_status").value(), nullptr);
  // Ejecting with no drive mounted answers null and is not an error, whereas listing slots without
  // one is.
  EXPECT_EQ(call("msc_eject").value(), nullptr);
  EXPECT_EQ(call("storage_slots", {{"kind", "table"}}).error(), "VORLANE drive is not mounted");
  drive->attach();
  EXPECT_EQ(call("msc_status").value().dump(),
            Json({{"bsd", "virtual"}, {"mount", (home.path() / "drive").string()}}).dump());
  // The answer names the drive that was ejected, the same "virtual" that msc_status gave under
  // "bsd".
  EXPECT_EQ(call("msc_eject").value(), "virtual");
  EXPECT_EQ(call("msc_status").value(), nullptr);
}

TEST_F(StorageCommands, PlaceListExportAndClearASlot) {
  drive->attach();
  fs::create_directories(library() / "tables");
  const auto wav = storage::fixture::pcm16_mono_wav(48000, storage::fixture::sine16(100, 48000, 4096));
  write_file(library() / "tables/loop.wav", std::string(wav.begin(), wav.end()));

  // A null method is accepted like an absent one; a value of another type is refused, as
  // ArgumentsAreCheckedBeforeTheDrive shows.
  const auto local = call("storage_local_list", {{"kind", "table"}, {"method", nullptr}});
  ASSERT_TRUE(local) << local.error();
  ASSERT_EQ(local->size(), 1u);
  EXPECT_EQ((*local)[0]["note"], "wavetable 2×2048 → 64×128");

  // The path comes from the listing's own answer, so this also checks that a listed path can be
  // passed straight back to the import.
  const auto placed =
      call("storage_import_wav", {{"kind", "table"}, {"slot", 4}, {"path", (*local)[0]["path"]}, {"method", "auto"}});
  EXPECT_EQ(placed.value(), "loop.wav — wavetable 2×2048 → 64×128");
  const auto progress = events.take("storage://progress");
  ASSERT_TRUE(progress);
  // The total is in bytes: 8192 values of two bytes are 16384, and the other 44 are the size of a
  // plain PCM WAV header.
  EXPECT_EQ(progress->dump(), R"({"done":0,"phase":"write","total":16428})");

  const auto slots = call("storage_slots", {{"kind", "table"}}).value();
  // Empty slots are listed too, with a null "wav", so slot n is at index n - 1.
  ASSERT_EQ(slots.size(), 10u);
  EXPECT_EQ(slots[3]["wav"]["file_name"], "loop.wav");
  EXPECT_EQ(slots[3]["wav"]["valid"], true);
  EXPECT_EQ(slots[0]["wav"], nullptr);

  // The library still holds the source loop.wav, so the export takes a numbered name instead of
  // overwriting it.
  EXPECT_EQ(call("storage_export_slot", {{"kind", "table"}, {"slot", 4}}).value(),
            (library() / "tables/loop (1).wav").string());
  // The export is compared with the slot's converted file, not with the 4096-value original.
  EXPECT_EQ(read_text(library() / "tables/loop (1).wav"), read_text(home.path() / "drive/TABLE/TABLE4/loop.wav"));

  EXPECT_EQ(call("storage_delete_slot", {{"kind", "table"}, {"slot", 4}}).value(), Json({"loop.wav"}));
  // Clearing an empty slot succeeds with an empty list, so the command can be repeated.
  EXPECT_EQ(call("storage_delete_slot", {{"kind", "table"}, {"slot", 4}}).value(), Json::array());
}

// The answer's shape: the kind, the conversion's note and pitch, the playing rate (none for a table) and the values.
TEST_F(StorageCommands, PreviewsOfALibraryFileAndOfASlot) {
  drive->attach();
  fs::create_directories(library() / "tables");
  const auto wav = storage::fixture::pcm16_mono_wav(48000, storage::fixture::sine16(100, 48000, 4096));
  write_file(library() / "tables/loop.wav", std::string(wav.begin(), wav.end()));

  const auto local = call("storage_local_preview",
                          {{"kind", "table"}, {"path", (library() / "tables/loop.wav").string()}, {"method", "slice"}});
  ASSERT_TRUE(local) << local.error();
  std::vector<std::string> keys;
  for (const auto& [key, value] : local->items()) keys.push_back(key);
  // The vector comparison checks the order of the keys as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"kind", "note", "f0", "rate", "samples"}));
  EXPECT_EQ((*local)["note"], "sliced 4096smp → 64×128");
  // The key is present with a null value, as the key list above requires.
  EXPECT_EQ((*local)["rate"], nullptr);
  EXPECT_EQ((*local)["samples"].size(), 8192u);

  ASSERT_TRUE(
      call("storage_import_wav",
           {{"kind", "table"}, {"slot", 2}, {"path", (library() / "tables/loop.wav").string()}, {"method", "slice"}}));
  const auto slot = call("storage_slot_preview", {{"kind", "table"}, {"slot", 2}});
  ASSERT_TRUE(slot) << slot.error();
  // Converting, writing to the slot and reading back must give the same values as the preview made
  // straight from the library file with the same method.
  EXPECT_EQ((*slot)["samples"], (*local)["samples"]);
  // Slot numbers are counted per kind: table 2 is filled while sample 2 is still empty.
  EXPECT_EQ(call("storage_slot_preview", {{"kind", "sample"}, {"slot", 2}}).error(), "no .wav in slot 2");
}

TEST_F(StorageCommands, RevealRunsOnTheMainThread) {
  std::optional<Result<Json>> answer;
  // Uses invoke directly, because call would wait for the answer and so hide one that came late
  // from another thread.
  dispatcher.invoke("storage_local_reveal", {{"kind", "sample"}}, [&](Result<Json> r) { answer = std::move(r); });
  ASSERT_TRUE(answer);  // answered before invoke returned
  EXPECT_EQ(answer->value(), (library() / "samples").string());
  // TempHome records the folder instead of opening it; comparing the whole vector also proves that
  // it was revealed exactly once.
  EXPECT_EQ(revealed, std::vector<fs::path>{library() / "samples"});
}

TEST_F(StorageCommands, ArgumentsAreCheckedBeforeTheDrive) {
  // Two checks apply to a slot: 300 and -1 fail the argument's 0 to 255 range, while 0 passes that
  // and is then refused by the 1 to 10 rule. The drive is never attached here, so a command that
  // looked for it first would give the "not mounted" error instead.
  const struct {
    const char* name;
    Json args;
    const char* error;
  } cases[] = {
      {"storage_slots", Json::object(), "missing argument `kind` of command `storage_slots`"},
      {"storage_export_slot",
       {{"kind", "table"}, {"slot", 300}},
       "invalid argument `slot` of command `storage_export_slot`: expected an integer from 0 to 255, got 300"},
      {"storage_local_list",
       {{"kind", "table"}, {"method", 1}},
       "invalid argument `method` of command `storage_local_list`: expected a string, got 1"},
      {"storage_import_wav",
       {{"kind", "table"}, {"slot", 1}, {"method", "auto"}},
       "missing argument `path` of command `storage_import_wav`"},
      {"storage_delete_slot",
       {{"kind", "table"}, {"slot", -1}},
       "invalid argument `slot` of command `storage_delete_slot`: expected an integer from 0 to 255, got -1"},
      {"storage_local_reveal",
       {{"kind", nullptr}},
       "invalid argument `kind` of command `storage_local_reveal`: expected a string, got null"},
      {"storage_local_preview",
       {{"kind", "table"}, {"method", "auto"}},
       "missing argument `path` of command `storage_local_preview`"},
      {"storage_slot_preview",
       {{"kind", "sample"}, {"slot", "3"}},
       "invalid argument `slot` of command `storage_slot_preview`: expected an integer from 0 to 255, got a string"},
      {"storage_local_list", {{"kind", "tables"}}, "unknown storage kind: tables"},
      {"storage_delete_slot", {{"kind", "table"}, {"slot", 0}}, "slot must be 1-10, got 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.args).error(), c.error) << c.name;
  // A refused command must leave nothing behind, neither the app's data folder nor the drive's.
  EXPECT_FALSE(fs::exists(app_data));
  EXPECT_FALSE(fs::exists(home.path() / "drive"));
}

// The whole road under --simulate: MODE_SWITCH turns the virtual pedal into its drive, and ejecting the drive
// brings the pedal back in HID mode.
TEST(SimulatedStorageMode, SwitchListAndEject) {
  // Declared first so that it is removed last, after the app has gone and the environment has been
  // restored.
  vorlane::testing::TestFolder home;
  // The app finds its data folder through HOME; the test's own, put back afterwards.
  struct Environment {
    // An empty optional means the variable was not set, which differs from being set to an empty
    // string.
    std::optional<std::string> home, xdg;
    // Copies the values, since the pointers from getenv may not survive the setenv calls that
    // follow.
    Environment() {
      if (const char* h = std::getenv("HOME")) home = h;
      if (const char* x = std::getenv("XDG_DATA_HOME")) xdg = x;
    }
    ~Environment() {
      // Puts back the old value, or removes the variable if there was none, also when an ASSERT
      // leaves the test early.
      home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
      xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    }
  } saved;
  ::setenv("HOME", home.path().c_str(), 1);
  ::unsetenv("XDG_DATA_HOME");
  testing::RecordingSink events;
  App app({.simulate = true}, events);
  // Waits for the answer on the test's thread, whichever thread gives it.
  const auto call = [&](std::string_view name, const Json& args = Json::object()) {
    std::promise<Result<Json>> answer;
    app.dispatcher().invoke(name, args, [&](Result<Json> r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
  };
  // Polls as the interface does, for up to 5 s.
  const auto wait_for = [&](std::string_view name, const std::function<bool(const Json&)>& done) {
    // 100 tries with 50 ms between them. A command that fails counts as not ready yet, so errors
    // during the change of mode do not end the wait.
    for (int i = 0; i < 100; ++i) {
      if (const auto r = call(name); r && done(*r)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };

  ASSERT_TRUE(call("connect"));
  EXPECT_EQ(call("msc_status").value(), nullptr);
  ASSERT_TRUE(call("mode_switch_to_storage"));
  // The switch's answer is not taken as proof that the drive is mounted, so the status is polled
  // until it is no longer null.
  ASSERT_TRUE(wait_for("msc_status", [](const Json& s) { return !s.is_null(); }));
  EXPECT_EQ(call("msc_status").value()["bsd"], "virtual");
  // The pedal must leave the HID list while it is a drive.
  EXPECT_TRUE(wait_for("list_hid_devices", [](const Json& d) { return d.empty(); }));
  EXPECT_EQ(call("storage_slots", {{"kind", "sample"}}).value().size(), 10u);

  EXPECT_EQ(call("msc_eject").value(), "virtual");
  EXPECT_EQ(call("msc_status").value(), nullptr);
  // The drive is gone as soon as the eject answers, but the pedal's return to the HID list is
  // waited for.
  EXPECT_TRUE(wait_for("list_hid_devices", [](const Json& d) { return d.size() == 1; }));
  // Drops the connection made before the switch, so that the connect below has to open the
  // returned pedal afresh.
  call("disconnect");
  EXPECT_TRUE(call("connect"));
}

}  // namespace
}  // namespace vorlane::commands
