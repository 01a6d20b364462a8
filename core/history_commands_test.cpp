// The restore points through the command table: what each writing command keeps before it writes, over the
// virtual pedal and the library in a temporary home, and the two history commands that read them back.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>

#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/command_rows.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/temp_home.hpp"
#include "core/testing/unprivileged.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;

Json image_json(uint8_t fill) { return Json(std::vector<uint8_t>(256, fill)); }

struct HistoryCommands : ::testing::Test, testing::TempHome {
  void SetUp() override { ASSERT_TRUE(call("connect")); }

  sim::VirtualPedal pedal{{.pacing = false}};
  testing::RecordingSink events;
  link::HidState hid{
      [this]() -> Result<std::unique_ptr<link::HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
      events};
  Dispatcher dispatcher{Context{hid, events, folders}};

  fs::path library() const { return app_data / "library"; }
  fs::path history() const { return app_data / "history"; }

  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    return testing::call_and_wait(dispatcher, name, args);
  }
  Json list(const Json& target = nullptr) { return call("history_list", {{"target", target}}).value(); }
  Result<Json> kept(const Json& hash) {
    auto image = call("history_read", {{"hash", hash}});
    if (!image) return image;
    return (*image)["vps"];
  }
  Json slot_image(int slot) { return call("preset_read", {{"slot", slot}}).value()["vps"]; }
  // A library file holding `fill`, made as the page makes one.
  void save(const std::string& name, uint8_t fill) {
    ASSERT_TRUE(call("library_save", {{"vps", image_json(fill)}, {"name", name}}));
  }
};

TEST(HistoryCommandTable, TheHistoryReadsOnAWorker) {
  const testing::CommandRow rows[] = {{"history_list", Mode::worker}, {"history_read", Mode::worker}};
  testing::expect_consecutive_rows(rows);
}

TEST_F(HistoryCommands, PresetWriteKeepsWhatTheSlotHeld) {
  const Json held = slot_image(0);
  ASSERT_TRUE(call("preset_write", {{"slot", 0}, {"vps", image_json(3)}}));
  ASSERT_TRUE(call("preset_write", {{"slot", 100}, {"vps", image_json(4)}}));  // an empty slot
  EXPECT_EQ(slot_image(0), image_json(3));

  const Json entries = list();
  ASSERT_EQ(entries.size(), 2u);
  std::string keys;
  for (const auto& [key, value] : entries[0].items()) keys += key + " ";
  EXPECT_EQ(keys, "at_ms target cause op before after name color ");
  // Newest first: the empty slot's write, then slot 0's.
  EXPECT_EQ(entries[0]["target"], "slot:100");
  EXPECT_EQ(entries[0]["before"], nullptr);
  EXPECT_EQ(entries[0]["name"], nullptr);
  EXPECT_EQ(entries[0]["color"], nullptr);
  EXPECT_EQ(kept(entries[0]["after"]).value(), image_json(4));
  EXPECT_EQ(entries[1]["target"], "slot:0");
  EXPECT_EQ(entries[1]["cause"], "preset_write");
  EXPECT_EQ(kept(entries[1]["before"]).value(), held);
  EXPECT_EQ(entries[1]["name"], "SAW LEAD");
  EXPECT_EQ(entries[1]["color"], 0xF800);
  EXPECT_EQ(list("slot:0"), Json::array({entries[1]}));
  EXPECT_EQ(list("slot:7"), Json::array());
  // A restore point brought back is an ordinary write, with a restore point of its own.
  ASSERT_TRUE(call("preset_write", {{"slot", 0}, {"vps", held}}));
  EXPECT_EQ(slot_image(0), held);
  EXPECT_EQ(list("slot:0")[0]["before"], entries[1]["after"]);
}

TEST_F(HistoryCommands, LibraryWritesKeepTheFileTheyReplaceOrRemove) {
  save("A", 1);
  ASSERT_TRUE(call("library_overwrite", {{"fileName", "A.vps"}, {"vps", image_json(2)}}));
  ASSERT_TRUE(call("library_rename", {{"fileName", "A.vps"}, {"vps", image_json(3)}, {"name", "B"}}));
  ASSERT_TRUE(call("library_delete", {{"fileName", "B.vps"}}));
  EXPECT_FALSE(fs::exists(library() / "B.vps"));

  const Json entries = list();
  ASSERT_EQ(entries.size(), 3u);
  const struct {
    const char* target;
    const char* cause;
    Json before;
    Json after;
  } expected[] = {
      {"file:B.vps", "library_delete", image_json(3), nullptr},
      {"file:A.vps", "library_rename", image_json(2), image_json(3)},
      {"file:A.vps", "library_overwrite", image_json(1), image_json(2)},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i]["target"], expected[i].target) << i;
    EXPECT_EQ(entries[i]["cause"], expected[i].cause) << i;
    EXPECT_EQ(kept(entries[i]["before"]).value(), expected[i].before) << i;
    if (expected[i].after.is_null()) {
      EXPECT_EQ(entries[i]["after"], nullptr) << i;
    } else {
      EXPECT_EQ(kept(entries[i]["after"]).value(), expected[i].after) << i;
    }
  }
  EXPECT_EQ(list("file:A.vps").size(), 2u);
  // A file that is no preset is kept whole all the same, but not handed out as one.
  testing::write_file(library() / "odd.vps", std::string(300, 'x'));
  ASSERT_TRUE(call("library_delete", {{"fileName", "odd.vps"}}));
  const Json odd = list("file:odd.vps").at(0);
  EXPECT_EQ(odd["name"], nullptr);
  EXPECT_EQ(kept(odd["before"]).error(),
            "restore point image " + odd["before"].get<std::string>() + " is not a preset image (300 bytes)");
  // Refused writes keep nothing: no file, a bad name.
  EXPECT_EQ(call("library_delete", {{"fileName", "B.vps"}}).error(),
            "delete failed: No such file or directory (os error 2)");
  EXPECT_EQ(call("library_overwrite", {{"fileName", "../A.vps"}, {"vps", image_json(2)}}).error(),
            R"(bad file name: "../A.vps")");
  EXPECT_EQ(list().size(), 4u);
}

TEST_F(HistoryCommands, OneOpGroupsTheWritesOfAnOperation) {
  const std::string op = "restore_all:20270103_201500:ab12";
  for (int slot = 0; slot < 3; ++slot) {
    ASSERT_TRUE(call("preset_write", {{"slot", slot}, {"vps", image_json(9)}, {"op", op}}));
  }
  for (const auto& e : list()) EXPECT_EQ(e["op"], op);

  // Without one, each write is its own operation, named after its command.
  ASSERT_TRUE(call("preset_write", {{"slot", 5}, {"vps", image_json(1)}}));
  ASSERT_TRUE(call("preset_write", {{"slot", 5}, {"vps", image_json(2)}, {"op", ""}}));
  save("A", 1);
  ASSERT_TRUE(call("library_overwrite", {{"fileName", "A.vps"}, {"vps", image_json(2)}, {"op", nullptr}}));
  const Json entries = list();
  const std::regex made("(preset_write|library_overwrite):[0-9]+:[0-9a-f]{8}");
  std::set<std::string> ops;
  for (int i = 0; i < 3; ++i) {
    const std::string own = entries[i]["op"];
    EXPECT_TRUE(std::regex_match(own, made)) << own;
    ops.insert(own);
  }
  EXPECT_EQ(ops.size(), 3u);
  EXPECT_TRUE(entries[0]["op"].get<std::string>().starts_with("library_overwrite:"));

  // 200 characters (not bytes) at most, checked before the pedal hears of it.
  const size_t sent = pedal.received().size();
  std::string longest;
  for (int i = 0; i < 200; ++i) longest += "é";
  EXPECT_TRUE(call("preset_write", {{"slot", 5}, {"vps", image_json(1)}, {"op", longest}}));
  const size_t after_longest = pedal.received().size();
  EXPECT_GT(after_longest, sent);
  for (const char* command : {"preset_write", "library_overwrite", "library_rename", "library_delete"}) {
    EXPECT_EQ(call(command,
                   {{"slot", 5}, {"fileName", "A.vps"}, {"name", "C"}, {"vps", image_json(1)}, {"op", longest + "x"}})
                  .error(),
              "op must be at most 200 characters, got 201")
        << command;
  }
  EXPECT_EQ(call("preset_write", {{"slot", 5}, {"vps", image_json(1)}, {"op", 5}}).error(),
            "invalid argument `op` of command `preset_write`: expected a string, got 5");
  EXPECT_EQ(pedal.received().size(), after_longest);
  EXPECT_TRUE(fs::exists(library() / "A.vps"));
}

TEST_F(HistoryCommands, AWriteWhoseRestorePointFailsIsNotMade) {
  // A slot that cannot be read cannot be kept.
  pedal.corrupt_next_checksum(0x1234);
  const auto refused = call("preset_write", {{"slot", 2}, {"vps", image_json(3)}});
  EXPECT_TRUE(
      refused.error().starts_with("restore point not recorded: cannot read slot 2: vps CRC mismatch: device "
                                  "0x1234, computed"))
      << refused.error();
  EXPECT_NE(pedal.state().slots[2].image, image_json(3).get<library::Image>());
  // Unless the pedal says it is empty: then nothing is there to lose.
  pedal.answer_next_with(4);
  ASSERT_TRUE(call("preset_write", {{"slot", 90}, {"vps", image_json(3)}}));
  EXPECT_EQ(pedal.state().slots[90].image, image_json(3).get<library::Image>());
  EXPECT_EQ(list("slot:90")[0]["before"], nullptr);

  const Json held = slot_image(1);
  // Root may write anywhere, so the history is a file here, which no one can make a folder of.
  fs::remove_all(history());
  testing::write_file(history(), "in the way");
  EXPECT_EQ(call("preset_write", {{"slot", 1}, {"vps", image_json(3)}}).error(),
            "restore point not recorded: cannot create the history folder: Not a directory (os error 20)");
  EXPECT_EQ(slot_image(1), held);
  EXPECT_EQ(pedal.state().slots[1].image, held.get<library::Image>());
}

// A read-only history folder, seen by a user without privileges: the library file stays as it was.
TEST_F(HistoryCommands, ALibraryWriteWhoseRestorePointFailsIsNotMade) {
  save("A", 1);
  ASSERT_TRUE(call("preset_write", {{"slot", 0}, {"vps", image_json(3)}}));  // makes the history folder
  for (const fs::path& p : {home.path(), app_data, library()}) fs::permissions(p, fs::perms::all);
  fs::permissions(library() / "A.vps", fs::perms::all);
  for (const fs::path& p : {history(), history() / "images"}) {
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  }
  const Command& overwrite = *find_command("library_overwrite");
  const Command& remove = *find_command("library_delete");
  const std::string answers = testing::run_unprivileged([&] {
    Context context{hid, events, folders};
    const auto written = overwrite.run(context, {{"fileName", "A.vps"}, {"vps", image_json(2)}});
    const auto removed = remove.run(context, {{"fileName", "A.vps"}});
    return (written ? std::string("written") : written.error()) + "\n" +
           (removed ? std::string("removed") : removed.error());
  });
  EXPECT_EQ(answers,
            "restore point not recorded: cannot store the image: Permission denied (os error 13)\n"
            "restore point not recorded: cannot store the image: Permission denied (os error 13)");
  EXPECT_EQ(testing::read_text(library() / "A.vps"), std::string(256, '\x01'));
}

TEST_F(HistoryCommands, ADamagedImageIsReportedAndATornLineSkipped) {
  ASSERT_TRUE(call("preset_write", {{"slot", 0}, {"vps", image_json(3)}}));
  const Json entry = list()[0];
  const std::string hash = entry["before"];
  // The disk gave back other bytes than were stored.
  fs::path image = history() / "images" / hash;
  std::string bytes = testing::read_text(image);
  bytes[7] ^= 0x40;
  testing::write_file(image, bytes);
  EXPECT_EQ(kept(hash).error(), "restore point image " + hash + " is damaged: its bytes no longer match their SHA-256");
  // The list still shows the entry, without the name it can no longer vouch for.
  EXPECT_EQ(list()[0]["name"], nullptr);
  EXPECT_EQ(kept("../journal.jsonl").error(), R"(bad restore point hash: "../journal.jsonl")");
  EXPECT_EQ(kept(std::string(64, '0')).error(), "no restore point image " + std::string(64, '0'));

  // A power cut in the middle of a line.
  const fs::path journal = history() / "journal.jsonl";
  testing::write_file(journal, testing::read_text(journal) + R"({"at_ms":17,"target":"slot:0","cau)");
  EXPECT_EQ(list().size(), 1u);
  ASSERT_TRUE(call("preset_write", {{"slot", 0}, {"vps", image_json(4)}}));
  const Json entries = list();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(kept(entries[0]["before"]).value(), image_json(3));

  EXPECT_EQ(call("history_list", {{"target", "slot:007"}}).error(), R"(bad history target: "slot:007")");
  EXPECT_EQ(call("history_list", {{"target", "x"}}).error(), R"(bad history target: "x")");
}

TEST_F(HistoryCommands, AnEmptyHistoryListsNothing) {
  EXPECT_EQ(list(), Json::array());
  EXPECT_EQ(call("history_list").value(), Json::array());
  EXPECT_FALSE(fs::exists(history()));
}

}  // namespace
}  // namespace vorlane::commands
