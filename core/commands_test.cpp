/*
 * Exercises the command table through a real dispatcher, with a virtual pedal in place of the USB
 * device and a temporary home in place of the user's folders. A test passes a command name and
 * JSON arguments to the dispatcher, which hands back a value or an error text, and the test then
 * checks that answer together with what the pedal received or what appeared on disk. Main commands
 * answer before the invocation returns, while worker commands answer through a future. Most
 * answers depend on state left by earlier calls in the same test, such as the connection, the edit
 * buffer or saved files, so the order of calls matters.
 */
#include "core/commands.hpp"

#include <gtest/gtest.h>

#include <future>

#include "core/dispatcher.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/command_rows.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/temp_home.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;

// The user's folders are in a temporary home.
struct CommandsFixture : ::testing::Test, testing::TempHome {
  // Pacing is off by default so that long answers arrive without the delays of paced reports;
  // PacedCommands turns it on where timing is the point.
  explicit CommandsFixture(sim::VirtualPedalOptions options = {.pacing = false}) : pedal(options) {}

  // Declaration order matters from here down: the link state refers to the pedal and the sink, and
  // the dispatcher refers to the link state. Members are destroyed in reverse, so the dispatcher
  // goes first, while everything it refers to still exists.
  sim::VirtualPedal pedal;
  testing::RecordingSink events;
  link::HidState hid{
      [this]() -> Result<std::unique_ptr<link::HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
      events};
  // Just the first three members of Context are given, so the rest keep their defaults; the drive,
  // for one, is the system's and not a virtual one.
  Dispatcher dispatcher{Context{hid, events, folders}};

  // Invokes on this (the main) thread; main commands have answered on return.
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    // The callback writes to this local by reference, which is sound only if it runs before invoke
    // returns. Use this helper for main commands alone; a worker command could answer after the
    // variable is gone. A missing answer is recorded as a test failure and becomes an ordinary
    // error, so the caller still gets a Result.
    std::optional<Result<Json>> answer;
    dispatcher.invoke(name, args, [&](Result<Json> r) { answer = std::move(r); });
    EXPECT_TRUE(answer) << name << " did not answer on the main thread";
    return answer ? *answer : fail("no answer");
  }

  // Invokes a worker command; it answers later, from its worker.
  std::future<Result<Json>> start(std::string_view name, const Json& args = Json::object()) {
    // The promise is shared because the callback outlives this function, and because a promise
    // itself cannot be copied, while a lambda holding a shared_ptr to one can.
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    dispatcher.invoke(name, args, [answer](Result<Json> r) { answer->set_value(std::move(r)); });
    return future;
  }

  // Blocks the calling thread until the worker has answered, without a time limit.
  Result<Json> call_worker(std::string_view name, const Json& args = Json::object()) { return start(name, args).get(); }
};

// Connecting first matters: without a link, a silent pedal would prove nothing about the order of
// decoding and sending. Element numbers in the errors count from 0, so `[1,256]` fails at element
// 1 and `[1.5]` at element 0.
TEST_F(CommandsFixture, ArgumentErrorsComeBeforeAnyDeviceTraffic) {
  ASSERT_TRUE(call("connect"));
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({})", "missing argument `payload` of command `echo`"},
      {R"({"payload":"abc"})",
       "invalid argument `payload` of command `echo`: expected an array of bytes (numbers from 0 to 255), got a "
       "string"},
      {R"({"payload":[1,256]})",
       "invalid argument `payload` of command `echo`: element 1: expected an integer from 0 to 255, got 256"},
      {R"({"payload":[1,-1]})",
       "invalid argument `payload` of command `echo`: element 1: expected an integer from 0 to 255, got -1"},
      {R"({"payload":[1.5]})",
       "invalid argument `payload` of command `echo`: element 0: expected an integer from 0 to 255, got 1.5"},
      {R"({"payload":null})",
       "invalid argument `payload` of command `echo`: expected an array of bytes (numbers from 0 to 255), got null"},
  };
  for (const auto& c : cases) {
    auto r = call("echo", Json::parse(c.args));
    ASSERT_FALSE(r) << c.args;
    EXPECT_EQ(r.error(), c.error);
  }
  // The link is already up, yet the answer is the decoding error and not "already connected",
  // because arguments are decoded before the body runs.
  EXPECT_EQ(call("connect", Json{{"path", 5}}).error(),
            "invalid argument `path` of command `connect`: expected a string, got 5");
  // Empty even after the successful connect, so connecting by itself adds no message to this list;
  // later tests rely on that when they wait for the first entry.
  EXPECT_TRUE(pedal.received().empty());
}

TEST_F(CommandsFixture, DecodersForEachArgumentKind) {
  using args::Decoder;
  // Each integer width is tried at its largest value and one above it: 255 and 256, then 65535 and
  // 65536.
  EXPECT_EQ(Decoder<uint8_t>::decode(Json(255)).value(), 255);
  EXPECT_EQ(Decoder<uint8_t>::decode(Json(256)).error(), "expected an integer from 0 to 255, got 256");
  EXPECT_EQ(Decoder<uint16_t>::decode(Json(65535)).value(), 65535);
  EXPECT_EQ(Decoder<uint16_t>::decode(Json(65536)).error(), "expected an integer from 0 to 65535, got 65536");
  EXPECT_EQ(Decoder<uint16_t>::decode(Json("7")).error(), "expected an integer from 0 to 65535, got a string");
  EXPECT_EQ(Decoder<bool>::decode(Json(1)).error(), "expected true or false, got 1");
  // The list decoder puts the failing element's number in front of the element's own error.
  EXPECT_EQ(Decoder<std::vector<uint16_t>>::decode(Json::parse("[1,{}]")).error(),
            "element 1: expected an integer from 0 to 65535, got an object");
  // For an optional argument, a missing key and an explicit null both decode to no value; for a
  // required one, as with `payload` above, they are two different errors.
  EXPECT_EQ(args::take<std::optional<std::string>>(Json::object(), "path", "connect").value(), std::nullopt);
  EXPECT_EQ(args::take<std::optional<std::string>>(Json{{"path", nullptr}}, "path", "connect").value(), std::nullopt);
  EXPECT_EQ(args::take<std::optional<std::string>>(Json{{"path", "p"}}, "path", "connect").value(), "p");
}

TEST_F(CommandsFixture, LinkCommandsAnswerInTheirShapes) {
  auto devices = call("list_hid_devices");
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  EXPECT_EQ((*devices)[0]["path"], "virtual:pedal");

  // Disconnecting without a connection succeeds with null, while echo in the same state is an
  // error.
  EXPECT_EQ(call("disconnect").value(), nullptr);  // never connected
  EXPECT_EQ(call("echo", Json{{"payload", {1}}}).error(), "not connected");
  EXPECT_EQ(call("connect", Json{{"path", nullptr}}).value(), nullptr);
  EXPECT_EQ(call("connect").error(), "already connected");

  // An empty payload still takes one chunk. The dump is compared as text, so the order of the keys
  // is checked along with their values.
  EXPECT_EQ(call("echo", Json{{"payload", Json::array()}}).value().dump(),
            R"({"sent_len":0,"chunk_cnt":1,"matched":true})");
  // 290 bytes in 5 chunks makes 58 bytes a chunk, all of them full; one byte more is refused with
  // an error instead of being cut or sent in a sixth chunk.
  EXPECT_EQ(call("echo", Json{{"payload", std::vector<int>(290, 9)}}).value().dump(),
            R"({"sent_len":290,"chunk_cnt":5,"matched":true})");
  EXPECT_EQ(call("echo", Json{{"payload", std::vector<int>(291, 9)}}).error(), "echo payload too long (max 290 bytes)");
  EXPECT_EQ(call("disconnect").value(), nullptr);
  EXPECT_TRUE(events.take("hid://disconnected"));
}

TEST_F(CommandsFixture, EchoComparesAgainstTheZeroPaddedAnswer) {
  ASSERT_TRUE(call("connect"));
  // The pedal's answer is its received chunks; an injected answer with a stray byte does not match.
  pedal.drop_responses(1);
  // Written by the waiter thread and read here only after join, so it needs no lock.
  std::optional<Result<Json>> answer;
  // Echo blocks its caller until an answer comes, so it runs on a second thread while this one
  // plays the pedal's part.
  std::thread waiter([&] { answer = call("echo", Json{{"payload", {1, 2, 3}}}); });
  // Polls for at most 400 × 5 ms, about 2 seconds, until the request has arrived, because its SEQ
  // is needed for the reply.
  for (int i = 0; i < 400 && pedal.received().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(pedal.received().empty());
  // One full chunk: the three payload bytes, then zeros, except for the very last byte. Comparing
  // just the 3 bytes sent would call this a match; comparing with the payload padded to 58 bytes
  // does not.
  link::Bytes reply(58, 0);
  reply[0] = 1;
  reply[1] = 2;
  reply[2] = 3;
  reply[57] = 1;
  // The reply carries the request's own SEQ, which ties it to the waiting echo.
  pedal.send_message(0x81, pedal.received().back().seq, reply);
  waiter.join();
  ASSERT_TRUE(answer && *answer);
  // A mismatch is a successful answer with `matched` false, not an error.
  EXPECT_EQ((**answer).dump(), R"({"sent_len":3,"chunk_cnt":1,"matched":false})");
}

// Neither case connects first: both calls are refused before a command body could ask for the
// link.
TEST_F(CommandsFixture, UnknownCommandsAndBadArgumentObjects) {
  EXPECT_EQ(call("no_such_command").error(), "unknown command `no_such_command`");
  EXPECT_EQ(call("echo", Json::array()).error(), "arguments of command `echo` must be an object");
}

TEST(CommandTable, NamesAreUnique) {
  const auto& table = command_table();
  for (size_t i = 0; i < table.size(); ++i) {
    // Compares addresses, not names: a lookup returns one row, so if two rows shared a name, at
    // least one of them would fail here.
    EXPECT_EQ(find_command(table[i].name), &table[i]) << table[i].name;
  }
}

// Built as parsed JSON would be: numbers 0-255 are unsigned.
Json image_json(uint8_t fill = 0) { return Json(std::vector<uint8_t>(256, fill)); }

// The cases cover two stages: wrong types and missing keys are caught while decoding, and
// well-typed values that break a rule, such as footswitch 3 or an empty parameter list, are caught
// after it. Both must fail before anything is sent or written.
TEST_F(CommandsFixture, PresetAndLibraryArgumentsAreCheckedBeforeAnyTraffic) {
  ASSERT_TRUE(call("connect"));
  // Each element is a valid byte, so decoding accepts the list and the length check has to refuse
  // it.
  const Json short_image = std::vector<int>(255, 0);
  const struct {
    const char* name;
    Json args;
    const char* error;
  } cases[] = {
      {"preset_read",
       {{"slot", 300}},
       "invalid argument `slot` of command `preset_read`: expected an integer from 0 to 255, got 300"},
      {"preset_meta_read", Json::object(), "missing argument `slot` of command `preset_meta_read`"},
      {"preset_write", {{"slot", 1}}, "missing argument `vps` of command `preset_write`"},
      {"preset_write", {{"slot", 1}, {"vps", short_image}}, "vps must be exactly 256 bytes, got 255"},
      {"preset_recall", {{"slot", 1}, {"footswitch", 3}}, "footswitch must be 0=L / 1=C / 2=R, got 3"},
      {"edit_buffer_write",
       {{"vps", "x"}},
       "invalid argument `vps` of command `edit_buffer_write`: expected an array of bytes (numbers from 0 to 255), "
       "got a string"},
      {"bank_assign_write",
       {{"currentBank", 256}, {"assigns", Json::array()}},
       "invalid argument `currentBank` of command `bank_assign_write`: expected an integer from 0 to 255, got 256"},
      {"bank_assign_write", {{"currentBank", 0}, {"assigns", {1, 2}}}, "assigns must be 9 slots, got 2"},
      {"engage_ctrl",
       {{"engage", 1}},
       "invalid argument `engage` of command `engage_ctrl`: expected true or false, got 1"},
      {"param_set",
       {{"params", {{{"id", 70000}, {"value", 1}}}}},
       "invalid argument `params` of command `param_set`: element 0: key `id`: expected an integer from 0 to 65535, "
       "got 70000"},
      {"param_set", {{"params", Json::array()}}, "param_set takes 1–19 pairs, got 0"},
      {"param_get",
       {{"ids", {1, "2"}}},
       "invalid argument `ids` of command `param_get`: element 1: expected an integer from 0 to 65535, got a string"},
      {"stream_subscribe",
       {{"streamId", 0}, {"enable", true}},
       "missing argument `rateDiv` of command `stream_subscribe`"},
      {"library_save", {{"vps", image_json()}}, "missing argument `name` of command `library_save`"},
      {"library_overwrite", {{"fileName", "a.vps"}, {"vps", short_image}}, "vps must be exactly 256 bytes, got 255"},
      {"save_capture_png", {{"png", {1, 2, 3, 4}}, {"name", "x"}}, "not a PNG (bad signature)"},
      {"backup_save_all",
       {{"stamp", "x"}, {"files", {5}}, {"manifest", "{}"}},
       "invalid argument `files` of command `backup_save_all`: element 0: a backup file must be an object with "
       "file_name and vps"},
      {"backup_read",
       {{"dirName", nullptr}},
       "invalid argument `dirName` of command `backup_read`: expected a string, got null"},
  };
  for (const auto& c : cases) {
    // The table's own mode picks the helper, since `backup_save_all` is a worker command and would
    // not fit the synchronous one.
    const Result<Json> answer =
        find_command(c.name)->mode == Mode::main ? call(c.name, c.args) : call_worker(c.name, c.args);
    ASSERT_FALSE(answer) << c.name;
    EXPECT_EQ(answer.error(), c.error);
  }
  // The link was up and the folders were usable, so the empty traffic, the absent data folder and
  // the empty Downloads show that refused commands leave no trace.
  EXPECT_TRUE(pedal.received().empty());
  EXPECT_FALSE(fs::exists(app_data));
  EXPECT_TRUE(fs::is_empty(home.path() / "Downloads"));
}

TEST_F(CommandsFixture, DeviceCommandsAnswerInTheirShapes) {
  ASSERT_TRUE(call("connect"));
  EXPECT_EQ(call("device_info")->dump(),
            R"({"protocol_version":2,"fw_major":1,"fw_minor":6,"fw_patch":0,"build_flags":0,"product_id":22352,)"
            R"("capture_anomalies":0,"axi_canary_trips":0})");
  EXPECT_EQ(call("status_read")->dump(), R"({"slot":255,"state":132})");
  EXPECT_EQ(call("preset_meta_read", {{"slot", 0}})->dump(),
            R"({"slot":0,"exists":true,"name":"SAW LEAD","color":63488})");
  const Json preset = call("preset_read", {{"slot", 0}}).value();
  EXPECT_EQ(preset.begin().key(), "slot");
  EXPECT_EQ(preset["vps"].size(), 256u);
  const Json buffer = call("edit_buffer_read").value();
  ASSERT_TRUE(buffer.is_array());
  EXPECT_EQ(buffer.size(), 256u);
  // On a fresh virtual pedal the edit buffer holds the same image as slot 0.
  EXPECT_EQ(buffer, preset["vps"]);

  // The image of 3s goes to slot 10, and recalling that slot must bring it into the edit buffer,
  // where the next read finds it.
  EXPECT_EQ(call("preset_write", {{"slot", 10}, {"vps", image_json(3)}}).value(), nullptr);
  EXPECT_EQ(call("preset_recall", {{"slot", 10}, {"footswitch", 1}}).value(), nullptr);
  EXPECT_EQ(call("edit_buffer_read").value(), image_json(3));
  EXPECT_EQ(call("edit_buffer_write", {{"vps", image_json(4)}}).value(), nullptr);
  EXPECT_EQ(call("bank_assign_read")->dump(), R"({"current_bank":0,"assigns":[1,0,2,4,3,5,7,6,0]})");
  EXPECT_EQ(call("bank_assign_write", {{"currentBank", 255}, {"assigns", {9, 9, 9, 9, 9, 9, 9, 9, 9}}}).value(),
            nullptr);
  EXPECT_EQ(call("engage_ctrl", {{"engage", false}}).value(), nullptr);
  EXPECT_EQ(call("param_set", {{"params", {{{"id", 256}, {"value", 1}}}}}).value(), nullptr);
  // Parameter 256 gives back the 1 just set. Parameter 5 was not set by `param_set` and answers 4,
  // the same value that fills the image written to the edit buffer above.
  EXPECT_EQ(call("param_get", {{"ids", {256, 5}}})->dump(), R"([{"id":256,"value":1},{"id":5,"value":4}])");
  EXPECT_EQ(call("stream_subscribe", {{"streamId", 2}, {"enable", false}, {"rateDiv", 0}}).value(), nullptr);
  const auto screen = call_worker("screen_capture");
  ASSERT_TRUE(screen) << screen.error();
  EXPECT_EQ(screen->size(), 32768u);
  EXPECT_EQ(call("mode_switch_to_storage").value(), nullptr);
}

// The link, device, stream, file and library rows; the storage and firmware rows between them are checked
// beside their own commands.
TEST(CommandTable, RowsAndModes) {
  // Pins the start of the table; the consecutive rows below begin with this same command.
  EXPECT_EQ(&command_table().front(), find_command("list_hid_devices"));
  const testing::CommandRow device_rows[] = {
      {"list_hid_devices", Mode::main},
      {"connect", Mode::main},
      {"disconnect", Mode::main},
      {"echo", Mode::main},
      {"device_info", Mode::main},
      {"preset_meta_read", Mode::main},
      {"preset_read", Mode::main},
      {"preset_write", Mode::main},
      {"preset_recall", Mode::main},
      {"edit_buffer_read", Mode::main},
      {"edit_buffer_write", Mode::main},
      {"bank_assign_read", Mode::main},
      {"bank_assign_write", Mode::main},
      {"mode_switch_to_storage", Mode::main},
      {"reboot", Mode::main},
      {"engage_ctrl", Mode::main},
      {"status_read", Mode::main},
  };
  testing::expect_consecutive_rows(device_rows);
  const testing::CommandRow later_rows[] = {
      {"param_set", Mode::main},         {"param_get", Mode::main},      {"stream_subscribe", Mode::main},
      {"screen_capture", Mode::worker},  {"save_vps", Mode::main},       {"save_capture_png", Mode::main},
      {"library_list", Mode::main},      {"library_save", Mode::main},   {"library_overwrite", Mode::main},
      {"library_reveal", Mode::main},    {"library_delete", Mode::main}, {"library_rename", Mode::main},
      {"backup_save_all", Mode::worker}, {"backup_list", Mode::main},    {"backup_read", Mode::main},
      {"backup_delete", Mode::main},
  };
  testing::expect_consecutive_rows(later_rows);
  // Starts with the row that ended the previous list, which ties the two runs together without a
  // gap.
  const testing::CommandRow last_rows[] = {{"backup_delete", Mode::main},
                                           {"connection_diagnosis", Mode::worker},
                                           {"history_list", Mode::worker},
                                           {"history_read", Mode::worker}};
  testing::expect_consecutive_rows(last_rows);
  EXPECT_EQ(&command_table().back(), find_command("library_tags_write"));
}

// A capture keeps a worker waiting for 565 paced reports; a status read meanwhile goes out at once on its own SEQ.
struct PacedCommands : CommandsFixture {
  PacedCommands() : CommandsFixture({.pacing = true}) {}
};

TEST_F(PacedCommands, StatusReadIsNotHeldUpByACapture) {
  ASSERT_TRUE(call("connect"));
  // The capture's answer stops part-way until released, so the status read surely comes while it is unfinished.
  pedal.hold_next_response_after(100);
  auto capture = start("screen_capture");
  // Waits up to 500 × 10 ms, or 5 seconds, for the capture request, so that it is surely the first
  // message received and the status read the second.
  for (int i = 0; i < 500 && pedal.received().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(pedal.received().size(), 1u);
  EXPECT_EQ(call("status_read")->dump(), R"({"slot":255,"state":132})");
  // A wait of zero seconds only polls: a timeout here proves that the status answer overtook a
  // capture still in progress.
  EXPECT_EQ(capture.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  const auto received = pedal.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_NE(received[1].seq, received[0].seq);
  // Must come before get, which would otherwise wait for an answer that is being held back.
  pedal.release_held_response();
  const auto screen = capture.get();
  ASSERT_TRUE(screen) << screen.error();
  // The full size shows that the status exchange in the middle took nothing away from the capture.
  EXPECT_EQ(screen->size(), 32768u);
}

TEST_F(CommandsFixture, LibraryCommandsOnTheUsersFolders) {
  const fs::path library = app_data / "library";
  // Listing before anything was saved gives an empty array, not an error, and creates the folder.
  EXPECT_EQ(call("library_list").value(), Json::array());
  EXPECT_TRUE(fs::is_directory(library));

  // Outer spaces are trimmed and the inner one becomes an underscore, while the exclamation mark
  // stays. Saving under the same name again adds " (1)" instead of replacing the first file.
  EXPECT_EQ(call("library_save", {{"vps", image_json(1)}, {"name", "  My Preset! "}}).value(),
            (library / "My_Preset!.vps").string());
  EXPECT_EQ(call("library_save", {{"vps", image_json(1)}, {"name", "  My Preset! "}}).value(),
            (library / "My_Preset! (1).vps").string());
  EXPECT_EQ(call("library_overwrite", {{"fileName", "My_Preset!.vps"}, {"vps", image_json(2)}}).value(),
            (library / "My_Preset!.vps").string());
  // A name that leads out of the folder is refused as a name; a proper name without a file is
  // refused because overwriting never creates one.
  EXPECT_EQ(call("library_overwrite", {{"fileName", "../a.vps"}, {"vps", image_json()}}).error(),
            R"(bad file name: "../a.vps")");
  EXPECT_EQ(call("library_overwrite", {{"fileName", "gone.vps"}, {"vps", image_json()}}).error(), "gone.vps not found");

  const Json listed = call("library_list").value();
  ASSERT_EQ(listed.size(), 2u);
  // Joins the keys in the order they are stored, so the check covers order as well as presence.
  std::string keys;
  for (const auto& [key, value] : listed[0].items()) keys += key + " ";
  EXPECT_EQ(keys, "file_name path vps modified_ms ");

  // Renaming also takes an image, and the old file must be gone afterwards.
  EXPECT_EQ(call("library_rename", {{"fileName", "My_Preset!.vps"}, {"vps", image_json(2)}, {"name", "Other"}}).value(),
            (library / "Other.vps").string());
  EXPECT_FALSE(fs::exists(library / "My_Preset!.vps"));
  EXPECT_EQ(call("library_delete", {{"fileName", "Other.vps"}}).value(), nullptr);
  EXPECT_EQ(call("library_delete", {{"fileName", "Other.vps"}}).error(),
            "delete failed: No such file or directory (os error 2)");
  EXPECT_EQ(call("library_reveal").value(), library.string());
  // The temporary home records the revealed paths; one entry means the folder was revealed exactly
  // once.
  EXPECT_EQ(revealed, std::vector<fs::path>{library});

  const fs::path downloads = home.path() / "Downloads";
  // The dot in the given name becomes an underscore, so the sole dot left is that of the
  // extension.
  EXPECT_EQ(call("save_vps", {{"vps", image_json()}, {"name", "x.y"}}).value(), (downloads / "x_y.vps").string());
  EXPECT_EQ(call("save_capture_png", {{"png", {0x89, 0x50, 0x4E, 0x47}}, {"name", "20250131_235959"}}).value(),
            (downloads / "oledcap_20250131_235959.png").string());
}

TEST_F(CommandsFixture, BackupCommandsOnTheUsersFolders) {
  EXPECT_EQ(call("backup_list").value(), Json::array());
  const Json args = {{"stamp", "20250131_235959"},
                     {"files", {{{"file_name", "slot000_A.vps"}, {"vps", image_json(7)}}}},
                     {"manifest", "{}"}};
  const fs::path set = app_data / "library" / "backups" / "20250131_235959";
  const auto saved = call_worker("backup_save_all", args);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, set.string());
  // The same stamp is refused the second time, so an existing set is not overwritten.
  EXPECT_EQ(call_worker("backup_save_all", args).error(), "backup 20250131_235959 already exists");

  const Json sets = call("backup_list").value();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0]["dir_name"], "20250131_235959");
  EXPECT_EQ(sets[0]["path"], set.string());
  EXPECT_EQ(sets[0]["manifest"], "{}");
  EXPECT_EQ(sets[0].rbegin().key(), "name");
  EXPECT_EQ(sets[0]["name"], nullptr);  // saved without one: the manifest stays as given
  EXPECT_EQ(call("backup_read", {{"dirName", "20250131_235959"}})->dump(),
            Json::array({{{"file_name", "slot000_A.vps"}, {"vps", image_json(7)}}}).dump());

  EXPECT_EQ(call("backup_delete", {{"dirName", "../x"}}).error(), R"(bad dir name: "../x")");
  EXPECT_EQ(call("backup_delete", {{"dirName", "20250131_235959"}}).value(), nullptr);
  EXPECT_EQ(call("backup_list").value(), Json::array());

  // The stamp can be used again because the set was deleted just above. The name comes back
  // without its outer spaces.
  Json named = args;
  named["name"] = " Before the gig ";
  ASSERT_TRUE(call_worker("backup_save_all", named));
  EXPECT_EQ(call("backup_list").value()[0]["name"], "Before the gig");
  // A stamp not used before rules out the "already exists" error, leaving the number given as name
  // as the cause.
  named["stamp"] = "20250131_235960";
  named["name"] = 5;
  EXPECT_EQ(call_worker("backup_save_all", named).error(),
            "invalid argument `name` of command `backup_save_all`: expected a string, got 5");
}

TEST(CommandFolders, AnUnresolvedAppDataFolderIsReported) {
  sim::VirtualPedal pedal{{.pacing = false}};
  testing::RecordingSink events;
  link::HidState hid{
      [&]() -> Result<std::unique_ptr<link::HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); }, events};
  // The other two functions are left empty, and calling an empty std::function throws, so this
  // test must use a command that needs the data folder alone.
  Folders folders{[]() -> Result<fs::path> { return fail("no home"); }, {}, {}};
  Dispatcher dispatcher{Context{hid, events, folders}};
  std::optional<Result<Json>> answer;
  dispatcher.invoke("library_list", Json::object(), [&](Result<Json> r) { answer = std::move(r); });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error(), "app data dir: no home");
}

}  // namespace
}  // namespace vorlane::commands
