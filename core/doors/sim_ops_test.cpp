/*
 * Runs the application as a separate process with `--stdio --simulate` and plays both ends of the
 * link: `app.cmd` sends the commands the interface would send, `app.op` sends the "sim.*"
 * operations that act on the virtual pedal. Most tests change the pedal with an operation, then
 * check its answer, the events the application emits and what a later command reads back. Replies
 * and events share one output stream, so a reply in hand means that the events written before it
 * have arrived. Each test has its own process and home folder, connects first in SetUp, and so may
 * count events from zero.
 */
#include "core/doors/sim_ops.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/testing/stdio_process.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::doors {
namespace {

using namespace std::chrono_literals;
using testing::StdioProcess;
using testing::TestFolder;

// Every run starts with a factory pedal: a home of its own. Banks: A C=1 L=0 R=2, B C=4 L=3 R=5, C C=7 L=6 R=0.
struct SimOps : ::testing::Test {
  // Connects before each test body. The reply is compared whole, so this has to stay the first
  // command sent: its id is 1.
  void SetUp() override {
    ASSERT_TRUE(app.running());
    ASSERT_EQ(app.cmd("connect"), (Json{{"id", 1}, {"ok", nullptr}}));
  }

  // The answer of a reply, or its error text.
  static Json ok(const Json& reply) {
    // Success is told by the presence of `ok`, not by its value, since many operations answer
    // null. A failure becomes a string starting with "error: ", which matches no expected answer
    // and shows the reason in the test output.
    return reply.contains("ok") ? reply["ok"] : Json("error: " + reply.value("err", ""));
  }
  // A reply that succeeded yields "no error", so a test expecting a refusal fails with readable
  // text.
  static std::string err(const Json& reply) { return reply.value("err", "no error"); }

  // Polls a command as the interface does, for up to 10 s.
  bool wait_for(std::string_view command, const std::function<bool(const Json&)>& done) {
    // 200 tries 50 ms apart make the 10 s; the time the commands take comes on top. An error reply
    // counts as "not yet", so a command may fail for a while, as during a restart.
    for (int i = 0; i < 200; ++i) {
      if (const Json r = app.cmd(command); r.contains("ok") && done(r["ok"])) return true;
      std::this_thread::sleep_for(50ms);
    }
    // The caller has to check this result; running out of time raises no failure here.
    return false;
  }

  // Storage mode with a 70 000-byte firmware image in the library: a write large enough to break part-way.
  void enter_storage_with_firmware() {
    // A failed ASSERT returns from this helper only, not from the test, so callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(app.cmd("mode_switch_to_storage").contains("ok"));
    // The switch is answered before the drive is necessarily there; `msc_status` stays null until
    // it is mounted.
    ASSERT_TRUE(wait_for("msc_status", [](const Json& s) { return !s.is_null(); }));
    std::filesystem::create_directories(firmware_file().parent_path());
    // The length 8 is needed because the literal holds zero bytes: without it the string would end
    // after five. The file is 8 + 70 000 = 70 008 bytes, past the 65 536 at which the drive tests
    // break the write.
    testing::write_file(firmware_file(), std::string("\x87\x77\xEF\xFC\xF0\x00\x00\x00", 8) + std::string(70000, 'x'));
  }
  std::filesystem::path firmware_file() const {
    return home.path() / ".local/share/com.gravello.vorlane-librarian/library/firmware/fw.bin";
  }

  // The panel as the operations answer it, with banks counted from 0 (A). `held` names the
  // footswitch kept down, or is null; `footswitch` is the one last played, which need not belong
  // to the current bank.
  static Json panel(int slot, int bank, const char* footswitch, bool bypassed, bool sample_editing = false,
                    Json held = nullptr) {
    return {{"slot", slot},
            {"bank", bank},
            {"footswitch", footswitch},
            {"bypassed", bypassed},
            {"sample_editing", sample_editing},
            {"held", std::move(held)}};
  }

  // Declared before `app` because members are built in order and destroyed in reverse: the folder
  // exists when the process starts and outlives it.
  TestFolder home;
  StdioProcess app{VORLANE_APP_PATH, {"--stdio", "--simulate"}, home.path()};
};

TEST(SimOpsAbsent, WithoutSimulateEveryOperationIsUnknown) {
  TestFolder home;
  StdioProcess app(VORLANE_APP_PATH, {"--stdio"}, home.path());
  // One argument does for all of these, though many take others: the name is refused before the
  // arguments matter.
  for (const char* op : {"sim.turn_knob", "sim.press_footswitch", "sim.recall", "sim.set_bypass",
                         "sim.set_sample_editing", "sim.unplug", "sim.replug", "sim.stall_streams", "sim.set_firmware",
                         "sim.set_faults", "sim.set_restart_time", "sim.eject_drive", "sim.break_drive_writes",
                         "sim.send_stream_frame", "sim.corrupt_slot", "sim.request_counts"}) {
    EXPECT_EQ(app.op(op, {{"on", true}})["err"], fmt::format("unknown operation `{}`", op));
  }
  EXPECT_EQ(app.finish(), 0);
}

// Follows one pedal through a chain of presses; each step starts from the state the step before
// left, so the order of the lines matters.
TEST_F(SimOps, FootswitchesPlayTheBanksAsOnThePedal) {
  // With `hold` the switch goes down and stays down. The next press then either completes a pair
  // with it or, if it is the same switch, lets it go.
  const auto press = [&](const char* fs, bool hold = false) {
    return ok(app.op("sim.press_footswitch", {{"switch", fs}, {"hold", hold}}));
  };
  // Takes the next event not yet taken. If none comes, null stands in, so the comparison fails
  // instead of reading an empty optional.
  const auto preset_change = [&] { return app.event("hid://preset-change").value_or(nullptr); };
  // Three slots per bank in the order C, L, R: bank B's C is at index 3 and holds 4, bank C's R is
  // at index 8 and holds 0.
  const Json bank_a_to_c = {1, 0, 2, 4, 3, 5, 7, 6, 0};

  // Powered up bypassed on L with nothing recalled: L plays its slot, then bypasses, then plays again.
  EXPECT_EQ(press("L"), panel(0, 0, "L", false));
  EXPECT_EQ(preset_change(), (Json{{"slot", 0}, {"cause", 0}}));
  // Pressing the switch that is already playing only toggles bypass: the slot stays 0 and no
  // preset change is announced, which the count at the end confirms.
  EXPECT_EQ(press("L"), panel(0, 0, "L", true));
  EXPECT_EQ(ok(app.cmd("status_read")), (Json{{"slot", 0}, {"state", 0x84}}));
  EXPECT_EQ(press("L"), panel(0, 0, "L", false));
  EXPECT_EQ(preset_change(), (Json{{"slot", 0}, {"cause", 0}}));
  EXPECT_EQ(press("R"), panel(2, 0, "R", false));
  EXPECT_EQ(preset_change(), (Json{{"slot", 2}, {"cause", 0}}));

  // L+R together is the bank pair of a new pedal: the next bank, announced, with the sound left playing.
  EXPECT_EQ(press("L", true), panel(2, 0, "R", false, false, "L"));
  // Only the bank moves, 0 to 1. Slot 2 and footswitch R still describe bank A's sound until a
  // switch of bank B is pressed, and `held` is null again.
  EXPECT_EQ(press("R"), panel(2, 1, "R", false));
  EXPECT_EQ(app.event("hid://bank-assign"), (Json{{"current_bank", 1}, {"assigns", bank_a_to_c}}));
  EXPECT_EQ(press("C"), panel(4, 1, "C", false));
  EXPECT_EQ(preset_change(), (Json{{"slot", 4}, {"cause", 0}}));

  // BANK SW set to L+C on the pedal: L+R now means nothing, L+C steps on.
  EXPECT_EQ(ok(app.op("sim.turn_knob", {{"id", 257}, {"value", 1}})), nullptr);
  // A knob turned on the pedal reaches the host as a list of id and value pairs, even for a single
  // change.
  EXPECT_EQ(app.event("hid://notify-param"), Json::parse(R"([{"id":257,"value":1}])"));
  press("L", true);
  // The pair is used up without effect: the panel is as before, and neither L nor R plays its slot
  // in bank B.
  EXPECT_EQ(press("R"), panel(4, 1, "C", false));
  press("C", true);
  EXPECT_EQ(press("L"), panel(4, 2, "C", false));
  EXPECT_EQ(app.event("hid://bank-assign"), (Json{{"current_bank", 2}, {"assigns", bank_a_to_c}}));
  // A held switch let go alone is its single press.
  EXPECT_EQ(press("R", true), panel(4, 2, "C", false, false, "R"));
  // The second press of R lets it go and plays bank C's R, slot 0. Holding it had changed nothing
  // but `held`.
  EXPECT_EQ(press("R"), panel(0, 2, "R", false));
  EXPECT_EQ(preset_change(), (Json{{"slot", 0}, {"cause", 0}}));

  ASSERT_TRUE(app.cmd("status_read").contains("ok"));  // everything sent before it has arrived
  // `count` includes events already taken. The five are slots 0, 0, 2, 4 and 0; the bypass press,
  // the bank steps and the L+R that means nothing add none.
  EXPECT_EQ(app.count("hid://preset-change"), 5u);
  EXPECT_EQ(app.count("hid://bank-assign"), 2u);
}

TEST_F(SimOps, RecallBypassSampleEditingAndKnobs) {
  // A recall changes the slot alone: bank and footswitch stay at A and L, although A's L is
  // assigned slot 0.
  EXPECT_EQ(ok(app.op("sim.recall", {{"slot", 7}})), panel(7, 0, "L", false));
  EXPECT_EQ(app.event("hid://preset-change"), (Json{{"slot", 7}, {"cause", 0}}));
  EXPECT_EQ(ok(app.op("sim.set_bypass", {{"on", true}})), panel(7, 0, "L", true));
  EXPECT_EQ(ok(app.cmd("status_read")), (Json{{"slot", 7}, {"state", 0x84}}));
  EXPECT_EQ(ok(app.op("sim.set_sample_editing", {{"on", true}})), panel(7, 0, "L", true, true));
  // Sample editing adds the bit 0x08 to the state: 0x84 bypassed becomes 0x8C.
  EXPECT_EQ(ok(app.cmd("status_read")), (Json{{"slot", 7}, {"state", 0x8C}}));
  // Back from its sample screen, the pedal announces the preset it returns to.
  EXPECT_EQ(ok(app.op("sim.set_sample_editing", {{"on", false}})), panel(7, 0, "L", true));
  EXPECT_EQ(app.event("hid://preset-change"), (Json{{"slot", 7}, {"cause", 0}}));
  EXPECT_EQ(ok(app.op("sim.set_bypass", {{"on", false}})), panel(7, 0, "L", false));

  EXPECT_EQ(ok(app.op("sim.turn_knob", {{"id", 39}, {"value", 99}})), nullptr);
  EXPECT_EQ(app.event("hid://notify-param"), Json::parse(R"([{"id":39,"value":99}])"));
  // The host reads the turned value back, so the knob changed the pedal's own parameter and did
  // not merely send a notification.
  EXPECT_EQ(ok(app.cmd("param_get", {{"ids", {39}}})), Json::parse(R"([{"id":39,"value":99}])"));

  // Two kinds of refusal: an argument of the wrong type or outside the operation's range, such as
  // value 256, and one that fits the range but not the pedal, such as value 2 for global 256,
  // which takes 0–1. The texts are compared in full, so rewording one means changing it here.
  const struct {
    const char* op;
    Json args;
    std::string error;
  } refused[] = {
      {"sim.turn_knob", {{"id", 300}, {"value", 1}}, "the pedal has no parameter 300 (ids 0–257)"},
      {"sim.turn_knob", {{"id", 256}, {"value", 2}}, "global 256 takes 0–1, got 2"},
      {"sim.turn_knob", {{"id", 39}}, "missing argument `value` of operation `sim.turn_knob`"},
      {"sim.turn_knob",
       {{"id", 39}, {"value", 256}},
       "invalid argument `value` of operation `sim.turn_knob`: expected an integer from 0 to 255, got 256"},
      {"sim.press_footswitch",
       {{"switch", "X"}},
       R"(invalid argument `switch` of operation `sim.press_footswitch`: expected "L", "C" or "R", got "X")"},
      {"sim.press_footswitch",
       {{"switch", "L"}, {"hold", "yes"}},
       "invalid argument `hold` of operation `sim.press_footswitch`: expected true or false, got a string"},
      {"sim.press_footswitch", Json::object(), "missing argument `switch` of operation `sim.press_footswitch`"},
      {"sim.recall",
       {{"slot", 128}},
       "invalid argument `slot` of operation `sim.recall`: expected an integer from 0 to 127, got 128"},
      {"sim.set_bypass", Json::object(), "missing argument `on` of operation `sim.set_bypass`"},
      {"sim.set_sample_editing",
       {{"on", 1}},
       "invalid argument `on` of operation `sim.set_sample_editing`: expected true or false, got 1"},
      {"sim.stall_streams",
       {{"on", nullptr}},
       "invalid argument `on` of operation `sim.stall_streams`: expected true or false, got null"},
  };
  for (const auto& r : refused) EXPECT_EQ(err(app.op(r.op, r.args)), r.error) << r.op << " " << r.args.dump();
}

// What a firmware update may do to the stored presets: a byte of a slot's image changes, and stays changed.
TEST_F(SimOps, ACorruptedSlotReadsChanged) {
  const Json before = ok(app.cmd("preset_read", {{"slot", 0}}))["vps"];
  ASSERT_EQ(before.size(), 256u);
  EXPECT_EQ(ok(app.op("sim.corrupt_slot", {{"slot", 0}, {"offset", 40}})), nullptr);
  Json expected = before;
  // Without a `value` the operation adds one to the byte, and 255 wraps to 0.
  expected[40] = (before[40].get<int>() + 1) % 256;
  // Comparing all 256 bytes also shows that no neighbouring byte moved.
  EXPECT_EQ(ok(app.cmd("preset_read", {{"slot", 0}}))["vps"], expected);
  EXPECT_EQ(ok(app.op("sim.corrupt_slot", {{"slot", 0}, {"offset", 180}, {"value", 0x5A}})), nullptr);
  expected[180] = 0x5A;
  EXPECT_EQ(ok(app.cmd("preset_read", {{"slot", 0}}))["vps"], expected);
  // 0x5A is 'Z' and offset 180 holds the first character of the name, so the separately read
  // metadata follows the changed image.
  EXPECT_EQ(ok(app.cmd("preset_meta_read", {{"slot", 0}}))["name"].get<std::string>().front(), 'Z');

  EXPECT_EQ(err(app.op("sim.corrupt_slot", {{"slot", 128}})),
            "invalid argument `slot` of operation `sim.corrupt_slot`: expected an integer from 0 to 127, got 128");
  EXPECT_EQ(err(app.op("sim.corrupt_slot", {{"slot", 0}, {"offset", 256}})),
            "invalid argument `offset` of operation `sim.corrupt_slot`: expected an integer from 0 to 255, got 256");
  // 127 is a valid slot number, but a factory pedal stores nothing there, so there is no image to
  // change.
  EXPECT_EQ(err(app.op("sim.corrupt_slot", {{"slot", 127}})), "slot 127 of the pedal is empty");
}

TEST_F(SimOps, RequestCountsGrowByTypeWithEachRequest) {
  const Json before = ok(app.op("sim.request_counts"));
  for (int slot = 0; slot < 3; ++slot) ok(app.cmd("preset_read", {{"slot", slot}}));
  ok(app.cmd("preset_meta_read", {{"slot", 0}}));
  const Json after = ok(app.op("sim.request_counts"));
  // The counts are keyed by request type in hex text. A type not requested yet has no entry and
  // counts as 0.
  const auto count = [](const Json& counts, const char* type) { return counts.value(type, uint64_t{0}); };
  EXPECT_EQ(count(after, "0x11") - count(before, "0x11"), 3u);
  EXPECT_EQ(count(after, "0x10") - count(before, "0x10"), 1u);
  // Each other type has to stand still, so neither asking for the counts nor work in the
  // background may send the pedal a request. A type that first appears in `after` is compared with
  // 0 and fails too.
  for (const auto& [type, n] : after.items()) {
    EXPECT_TRUE(type == "0x10" || type == "0x11" || n == before.value(type, uint64_t{0})) << type;
  }
}

TEST_F(SimOps, FirmwareVersionsDecideWhatThePedalKnows) {
  // "old" is a name for 1.2.3; the answer gives the version in numbers.
  EXPECT_EQ(ok(app.op("sim.set_firmware", {{"version", "old"}})), "1.2.3");
  const Json info = ok(app.cmd("device_info"));
  EXPECT_EQ(info["protocol_version"], 1);
  EXPECT_EQ((std::tuple(info["fw_major"], info["fw_minor"], info["fw_patch"])), std::tuple(1, 2, 3));
  EXPECT_EQ(err(app.cmd("status_read")), "device returned Unsupported");
  EXPECT_EQ(err(app.cmd("bank_assign_read")), "device returned Unsupported");
  // Old firmware knows the request but not the global ids, hence BadArg here and Unsupported for
  // the two requests above.
  EXPECT_EQ(err(app.cmd("param_get", {{"ids", {256, 257}}})), "device returned BadArg");
  EXPECT_EQ(err(app.op("sim.turn_knob", {{"id", 257}, {"value", 1}})),
            "firmware 1.2.3 has no global settings (id 257)");

  EXPECT_EQ(ok(app.op("sim.set_firmware", {{"version", "1.3.0"}})), "1.3.0");
  // The new firmware answers on the same connection. Slot 255 means that nothing has been
  // recalled.
  EXPECT_EQ(ok(app.cmd("status_read")), (Json{{"slot", 255}, {"state", 0x84}}));
  EXPECT_EQ(ok(app.cmd("param_get", {{"ids", {257}}})), Json::parse(R"([{"id":257,"value":0}])"));

  // Too few or too many parts, a prefix, a number above 255 and a missing number are all refused
  // with the same text, which quotes the input.
  for (const char* bad : {"1.2", "1.2.3.4", "v1.2.3", "1.256.0", "", "1..3"}) {
    EXPECT_EQ(err(app.op("sim.set_firmware", {{"version", bad}})),
              fmt::format(R"(invalid argument `version` of operation `sim.set_firmware`: expected "old" or )"
                          R"(MAJOR.MINOR.PATCH with numbers from 0 to 255, got "{}")",
                          bad));
  }
}

TEST_F(SimOps, FaultsOfTheLink) {
  // Each call replaces the whole set of faults, so one that is not named again is off.
  const auto faults = [&](const Json& args) { return app.op("sim.set_faults", args); };

  EXPECT_EQ(ok(faults({{"drop_responses", 1}})), nullptr);
  // `rfind(text, 0) == 0` tests for a prefix; the sequence number that follows is left unchecked.
  // 0x1B is the request `status_read` sends.
  EXPECT_EQ(err(app.cmd("status_read")).rfind("no response to request 0x1B (SEQ ", 0), 0u);
  // `drop_responses` is a count: one response was dropped, and the next arrives.
  EXPECT_TRUE(app.cmd("status_read").contains("ok"));

  faults({{"status", 3}});
  EXPECT_EQ(err(app.cmd("preset_read", {{"slot", 0}})), "device returned Busy");
  faults({{"short_response", 10}});
  // The answer is cut to 10 bytes but padded to a whole chunk, so the host sees 58 of the 260 it
  // needs.
  EXPECT_EQ(err(app.cmd("preset_read", {{"slot", 0}})), "PRESET_READ response too short: 58 < 260");
  faults({{"bad_checksum", 0x1234}});
  // The device reports the false checksum while the host computes its own from the data, so only
  // the device's half of the message is known beforehand.
  EXPECT_EQ(err(app.cmd("edit_buffer_read")).rfind("vps CRC mismatch: device 0x1234, computed 0x", 0), 0u);
  EXPECT_TRUE(app.cmd("edit_buffer_read").contains("ok"));  // once only

  faults({{"delay_ms", 700}});
  // A delay of 700 ms outlasts the host's wait, so a late answer is reported just like a missing
  // one.
  EXPECT_EQ(err(app.cmd("status_read")).rfind("no response to request 0x1B", 0), 0u);
  faults({{"damage_reports", 1}});
  EXPECT_EQ(err(app.cmd("status_read")).rfind("no response to request 0x1B", 0), 0u);
  // Damaged reports also raise an event, which tells them apart from reports that did not come.
  EXPECT_EQ(app.event("hid://error").value_or("").get<std::string>().rfind("bad frame: ", 0), 0u);
  // Set anew, with nothing given: a healthy pedal again.
  faults(Json::object());
  EXPECT_TRUE(app.cmd("status_read").contains("ok"));
  faults({{"lose_responses", 1}});
  EXPECT_EQ(err(app.cmd("status_read")).rfind("no response to request 0x1B", 0), 0u);
  // Null means the same as leaving the fault out.
  faults({{"lose_responses", nullptr}});
  EXPECT_TRUE(app.cmd("status_read").contains("ok"));

  EXPECT_EQ(err(faults({{"drop", 1}})),
            "unknown fault `drop` for operation `sim.set_faults`; the faults are drop_responses, lose_responses, "
            "damage_reports, delay_ms, status, short_response, bad_checksum");
  EXPECT_EQ(err(faults({{"damage_reports", 1.5}})),
            "invalid argument `damage_reports` of operation `sim.set_faults`: expected a number from 0 to 1, got 1.5");
  EXPECT_EQ(err(faults({{"status", 256}})),
            "invalid argument `status` of operation `sim.set_faults`: expected an integer from 0 to 255, got 256");
}

TEST_F(SimOps, StalledStreamsAndThePulledCable) {
  ASSERT_TRUE(app.cmd("stream_subscribe", {{"streamId", 0}, {"enable", true}, {"rateDiv", 0}}).contains("ok"));
  ASSERT_TRUE(app.event("hid://viz-frame"));
  EXPECT_EQ(ok(app.op("sim.stall_streams", {{"on", true}})), nullptr);
  ASSERT_TRUE(app.cmd("status_read").contains("ok"));  // a frame sent before the stall has arrived by now
  // `count` looks at what has arrived without taking it, so the same number after the pause shows
  // that no frame came in between.
  const size_t frames = app.count("hid://viz-frame");
  std::this_thread::sleep_for(300ms);  // ten frame periods
  EXPECT_EQ(app.count("hid://viz-frame"), frames);
  app.op("sim.stall_streams", {{"on", false}});
  EXPECT_TRUE(app.event("hid://viz-frame"));

  const auto listed = [&] {
    for (const Json& d : ok(app.cmd("list_hid_devices"))) {
      if (d["path"] == "virtual:pedal") return true;
    }
    return false;
  };
  EXPECT_EQ(ok(app.op("sim.unplug")), nullptr);
  EXPECT_TRUE(app.event("hid://disconnected"));
  EXPECT_FALSE(listed());
  EXPECT_EQ(ok(app.op("sim.replug")), nullptr);
  EXPECT_TRUE(listed());
  // Replugging lists the pedal again but does not revive the old connection: the host disconnects
  // and connects anew.
  app.cmd("disconnect");
  EXPECT_TRUE(app.cmd("connect").contains("ok"));
  EXPECT_TRUE(app.cmd("status_read").contains("ok"));
}

TEST_F(SimOps, ChosenStreamFramesArriveAsTheLinkDecodesThemEvenWhileTheStreamsStall) {
  const auto send = [&](int stream, const Json& payload) {
    return app.op("sim.send_stream_frame", {{"stream", stream}, {"payload", payload}});
  };
  // Keeps the pedal's own frames out, so the next event of a name is the one sent here. Chosen
  // frames need no subscription: none is made in this test.
  ASSERT_EQ(ok(app.op("sim.stall_streams", {{"on", true}})), nullptr);
  const auto next_event = [&](const std::string& name) { return app.event(name); };

  // Six header bytes, then 128 samples, 134 in all. The colour is sent high byte first: 0xF8, 0x1F
  // reads as 0xF81F.
  Json scope = Json::array({11, 200, 0xF8, 0x1F, 77, 0x84});
  for (int i = 0; i < 128; ++i) scope.push_back((i * 37) & 0xFF);
  Json samples = Json::array();
  // The link decodes samples as signed bytes: for i = 4, 148 goes out and -108 comes back.
  for (int i = 0; i < 128; ++i) samples.push_back(static_cast<int8_t>((i * 37) & 0xFF));
  EXPECT_EQ(ok(send(0, scope)), nullptr);
  EXPECT_EQ(next_event("hid://viz-frame"), (Json{{"viz_type", 11},
                                                 {"engage_level", 200},
                                                 {"color", 0xF81F},
                                                 {"rms", 77},
                                                 {"state", 0x84},
                                                 {"samples", samples}}));
  // The two LFO values and `env` are signed, `adsr` and the phases are not: 0xFF reads as -1 and
  // 0x80 as -128, while 200 and 250 stay as they are.
  EXPECT_EQ(ok(send(2, {0xFF, 0x7F, 200, 0x80, 10, 250})), nullptr);
  EXPECT_EQ(next_event("hid://telem-frame"),
            (Json{{"lfo1", -1}, {"lfo2", 127}, {"adsr", 200}, {"env", -128}, {"lfo1_phase", 10}, {"lfo2_phase", 250}}));

  // The bytes go out as they are: a scope frame of one chunk is refused; a short telemetry frame is padded to a
  // whole chunk on the way, as every message is, so it arrives whole.
  EXPECT_EQ(ok(send(0, Json(std::vector<int>(58, 1)))), nullptr);
  EXPECT_EQ(next_event("hid://error"), "malformed viz STREAM_DATA payload");
  EXPECT_EQ(ok(send(2, {1, 2, 3, 4, 5})), nullptr);
  EXPECT_EQ(next_event("hid://telem-frame"),
            (Json{{"lfo1", 1}, {"lfo2", 2}, {"adsr", 3}, {"env", 4}, {"lfo1_phase", 5}, {"lfo2_phase", 0}}));
  EXPECT_EQ(ok(send(1, {1, 2, 3})), nullptr);
  // A frame's type is 0xD0 plus its stream number; a type the host does not know is reported by
  // that number.
  EXPECT_EQ(next_event("hid://unknown"), 0xD1);
  EXPECT_EQ(ok(send(47, Json::array())), nullptr);
  // 0xD0 + 47 = 0xFF, the last type that fits in a byte, which is why stream 48 is refused below.
  EXPECT_EQ(next_event("hid://unknown"), 0xFF);

  const std::tuple<Json, std::string> refused[] = {
      {{{"stream", 48}, {"payload", Json::array()}},
       "invalid argument `stream` of operation `sim.send_stream_frame`: expected an integer from 0 to 47, got 48"},
      {{{"stream", 0}, {"payload", {1, 256}}},
       "invalid argument `payload` of operation `sim.send_stream_frame`: element 1: expected an integer from 0 to "
       "255, got 256"},
      {{{"stream", 2}}, "missing argument `payload` of operation `sim.send_stream_frame`"},
  };
  for (const auto& [args, text] : refused) EXPECT_EQ(err(app.op("sim.send_stream_frame", args)), text) << args;
  app.cmd("disconnect");
  EXPECT_EQ(err(send(2, {0, 0, 0, 0, 0, 0})), "the virtual pedal has no host to send to: connect first");
}

// Standard output carries replies and events from two threads' work: each frame comes out once, in order. (A
// host starved of time may lose reports, as a real one does; none comes twice.)
TEST_F(SimOps, ManyChosenFramesArriveOnceEachInOrder) {
  ASSERT_EQ(ok(app.op("sim.stall_streams", {{"on", true}})), nullptr);
  constexpr int kFrames = 300;
  for (int k = 0; k < kFrames; ++k) {
    // adsr 85 and lfo1_phase 170 mark the frames sent here; lfo1 and lfo2 carry the count.
    ASSERT_EQ(ok(app.op("sim.send_stream_frame", {{"stream", 2}, {"payload", {k & 0x7F, k >> 7, 85, 0, 170, 0}}})),
              nullptr);
  }
  std::vector<int> seen;
  // The first wait uses the default time, the later ones 300 ms; the loop ends once no telemetry
  // frame comes for that long.
  for (auto e = app.event("hid://telem-frame"); e; e = app.event("hid://telem-frame", 300ms)) {
    if ((*e)["adsr"] == 85 && (*e)["lfo1_phase"] == 170) {
      seen.push_back((*e)["lfo1"].get<int>() + 128 * (*e)["lfo2"].get<int>());
    }
  }
  // Loss is tolerated, but more than 150 frames have to arrive, or the order check would prove
  // little.
  EXPECT_GT(seen.size(), static_cast<size_t>(kFrames / 2));
  // Looks for a neighbour that is not greater than the one before it. A gap such as 5, 7 passes;
  // 5, 5 or 7, 5 fails.
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<>()), seen.end())
      << "a frame came twice or out of order";
}

TEST_F(SimOps, AnEjectedDriveRestartsThePedalAfterAWhile) {
  EXPECT_EQ(err(app.op("sim.eject_drive")), "the virtual pedal's drive is not mounted");
  // Gives the pedal a slot to forget: the status after the restart has to show 255, not 3.
  app.op("sim.recall", {{"slot", 3}});
  ASSERT_TRUE(app.cmd("mode_switch_to_storage").contains("ok"));
  ASSERT_TRUE(wait_for("msc_status", [](const Json& s) { return !s.is_null(); }));

  EXPECT_EQ(ok(app.op("sim.eject_drive")), "virtual");
  // The drive is gone as soon as the eject is answered, while the pedal itself is still
  // restarting.
  EXPECT_EQ(ok(app.cmd("msc_status")), nullptr);
  // Back as a HID device only after its restart, powered up: nothing recalled, bypassed.
  EXPECT_EQ(ok(app.cmd("list_hid_devices")), Json::array());
  EXPECT_TRUE(wait_for("list_hid_devices", [](const Json& d) { return d.size() == 1; }));
  app.cmd("disconnect");
  ASSERT_TRUE(app.cmd("connect").contains("ok"));
  EXPECT_EQ(ok(app.cmd("status_read")), (Json{{"slot", 255}, {"state", 0x84}}));

  EXPECT_EQ(ok(app.op("sim.set_restart_time", {{"ms", 50}})), nullptr);
  EXPECT_EQ(
      err(app.op("sim.set_restart_time", {{"ms", 70000}})),
      "invalid argument `ms` of operation `sim.set_restart_time`: expected an integer from 0 to 65535, got 70000");
}

TEST_F(SimOps, ADriveThatBreaksWritesPartWay) {
  ASSERT_NO_FATAL_FAILURE(enter_storage_with_firmware());
  const auto install = [&] { return app.cmd("storage_fw_install", {{"path", firmware_file().string()}}); };

  // The limit stays in force for later writes until it is set to null, as is done below before the
  // second install.
  EXPECT_EQ(ok(app.op("sim.break_drive_writes", {{"after", 65536}})), nullptr);
  // The 18 characters are the fixed start of the message. The broken write is noticed when the
  // file is read back and compared.
  EXPECT_EQ(err(install()).substr(0, 18), "read-back failed: ");
  // A failed install leaves no firmware file listed on the drive.
  EXPECT_EQ(ok(app.cmd("storage_fw_status")), Json::array());
  EXPECT_EQ(ok(app.op("sim.break_drive_writes", {{"after", nullptr}})), nullptr);
  // The same file installs once the limit is lifted, so the earlier failure came from the drive
  // and left nothing in the way.
  EXPECT_TRUE(install().contains("ok"));
  // The limit is an unsigned 64-bit number of bytes; a negative one is refused, not wrapped to a
  // huge value.
  EXPECT_EQ(err(app.op("sim.break_drive_writes", {{"after", -1}})),
            "invalid argument `after` of operation `sim.break_drive_writes`: expected an integer from 0 to "
            "18446744073709551615, got -1");
}

TEST_F(SimOps, ADriveThatBreaksTheNextWriteOnly) {
  ASSERT_NO_FATAL_FAILURE(enter_storage_with_firmware());
  const auto install = [&] { return app.cmd("storage_fw_install", {{"path", firmware_file().string()}}); };

  EXPECT_EQ(ok(app.op("sim.break_next_drive_write", {{"after", 65536}})), nullptr);
  EXPECT_EQ(err(install()).substr(0, 18), "read-back failed: ");
  // Works without any reset in between: the break was used up by the first install.
  EXPECT_TRUE(install().contains("ok"));
  // Here `after` has to be given, since this break ends by itself and needs no call to lift it.
  EXPECT_EQ(err(app.op("sim.break_next_drive_write")),
            "missing argument `after` of operation `sim.break_next_drive_write`");
}

}  // namespace
}  // namespace vorlane::doors
