/*
 * Tests the device commands at three levels: complete commands through a `HidState` and a
 * simulated pedal, decoders fed with handmade bytes, and calls inspected without being sent. The
 * fixture connects before each of its tests, which therefore start from a fresh pedal. Tests look
 * at three sides: what a command returns, what `pedal.received()` says arrived, and which events
 * the link emitted into `events`. Faults such as a forced status or a dropped answer are armed on
 * the pedal and used up by the following response, so they must be set directly before the command
 * they are meant for.
 */
#include "core/link/device_commands.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "core/link/streams.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::link {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSink;
using testing::TestFolder;

// Drops the value and keeps the error, so commands with different result types fit into one table
// of functions returning `Status`.
template <class T>
Status status_of(const Result<T>& r) {
  if (!r) return fail(r.error());
  return {};
}

// An image has a fixed-size type of its own while edit buffer reads return `Bytes`, so one side
// must be converted before comparing.
Bytes bytes_of(const library::Image& image) { return {image.begin(), image.end()}; }

// The expected contents are built separately from the pedal under test, so commands that change
// the pedal do not change what the tests compare against.
const sim::PedalState kFactory = sim::factory_state(sim::kCurrentFirmware);

// Commands over the real link and I/O thread against the virtual pedal, pacing off.
struct DeviceCommands : ::testing::Test {
  explicit DeviceCommands(sim::VirtualPedalOptions options = {.pacing = false}) : pedal(options) {}
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on an
  // unconnected link.
  void SetUp() override { ASSERT_TRUE(hid.connect(std::nullopt)); }

  // The order of these members matters: `hid` is built from the other two, so it has to be
  // declared last. It is then also destroyed first, while the pedal and the event sink still
  // exist.
  sim::VirtualPedal pedal;
  RecordingSink events;
  HidState hid{[this]() -> Result<std::unique_ptr<HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
               events};
};

TEST_F(DeviceCommands, ReadTheFreshPedal) {
  auto info = device_info(hid);
  ASSERT_TRUE(info) << info.error();
  // Comparing the dumped text checks the key order along with the values.
  EXPECT_EQ(Json(*info).dump(),
            R"({"protocol_version":2,"fw_major":1,"fw_minor":6,"fw_patch":0,"build_flags":0,"product_id":22352,)"
            R"("capture_anomalies":0,"axi_canary_trips":0})");

  auto status = status_read(hid);
  ASSERT_TRUE(status) << status.error();
  // 132 is 0x84: 0x80 for valid, 0x04 for bypassed, and 0 in the low bits for footswitch L. Slot
  // 255 is reported because nothing has been recalled yet.
  EXPECT_EQ(Json(*status).dump(), R"({"slot":255,"state":132})");  // valid, bypassed, footswitch L

  auto meta = preset_meta_read(hid, 1);
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(Json(*meta).dump(), R"({"slot":1,"exists":true,"name":"GLASS PAD","color":2047})");
  // An empty slot is a successful answer with `exists` false, not an error, so `value()` is fine
  // here.
  EXPECT_EQ(Json(preset_meta_read(hid, 100).value()).dump(), R"({"slot":100,"exists":false,"name":"","color":0})");

  auto preset = preset_read(hid, 2);
  ASSERT_TRUE(preset) << preset.error();
  EXPECT_EQ(preset->slot, 2);
  EXPECT_EQ(preset->vps, kFactory.slots[2].image);
  const Json preset_json = *preset;
  EXPECT_EQ(preset_json.begin().key(), "slot");
  // The image becomes an array with one element per byte.
  EXPECT_EQ(preset_json["vps"].size(), 256u);

  auto buffer = edit_buffer_read(hid);
  ASSERT_TRUE(buffer) << buffer.error();
  EXPECT_EQ(*buffer, bytes_of(kFactory.edit_buffer));

  auto banks = bank_assign_read(hid);
  ASSERT_TRUE(banks) << banks.error();
  EXPECT_EQ(Json(*banks).dump(), R"({"current_bank":0,"assigns":[1,0,2,4,3,5,7,6,0]})");
}

TEST_F(DeviceCommands, PresetWriteSendsSlotImageAndChecksum) {
  Bytes image(256);
  // Since 7 is odd, the 256 products give 256 different bytes (37 * 7 = 259 wraps to 3), so an
  // image shifted by even one position would not compare equal.
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7);
  ASSERT_TRUE(preset_write(hid, 9, image));

  const Message sent = pedal.received().back();
  EXPECT_EQ(sent.type, type::kPresetWrite);
  // Four reports carry 232 bytes, too few for 259, so five are needed: 290 bytes, of which the
  // last 31 are padding.
  ASSERT_EQ(sent.payload.size(), 5 * kChunkPayload);  // 259 bytes in five reports, the rest zero
  EXPECT_EQ(sent.payload[0], 9);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), sent.payload.begin() + 1));
  const uint16_t crc = library::crc16_ccitt_false(image);
  // Slot plus image fill bytes 0 to 256, so the checksum starts at 257 with its low byte.
  EXPECT_EQ(sent.payload[257], crc & 0xFF);
  EXPECT_EQ(sent.payload[258], crc >> 8);
  EXPECT_TRUE(std::all_of(sent.payload.begin() + 259, sent.payload.end(), [](uint8_t b) { return b == 0; }));

  // Reading back also runs the checksum test in the decoder, this time on the image the pedal
  // stored.
  auto back = preset_read(hid, 9);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(bytes_of(back->vps), image);
  EXPECT_TRUE(preset_meta_read(hid, 9)->exists);

  ASSERT_TRUE(edit_buffer_write(hid, image));
  EXPECT_EQ(edit_buffer_read(hid).value(), image);
  EXPECT_EQ(pedal.state().current_slot, sim::kNoSlot);  // the edit buffer is not a slot
}

TEST_F(DeviceCommands, RecallEngageBanksAndParameters) {
  ASSERT_TRUE(preset_recall(hid, 4, 2));
  auto change = events.take("hid://preset-change");
  ASSERT_TRUE(change);
  // The cause is the footswitch number passed to the recall, here 2 for R.
  EXPECT_EQ(change->dump(), R"({"slot":4,"cause":2})");
  EXPECT_EQ(Json(status_read(hid).value()).dump(), R"({"slot":4,"state":130})");  // valid, engaged, R
  EXPECT_EQ(edit_buffer_read(hid).value(), bytes_of(kFactory.slots[4].image));

  ASSERT_TRUE(engage_ctrl(hid, false));
  // Bypass sets just the 0x04 bit: 0x82 becomes 0x86, with the valid flag and the footswitch
  // unchanged.
  EXPECT_EQ(status_read(hid)->state, 0x86);
  ASSERT_TRUE(engage_ctrl(hid, true));
  EXPECT_EQ(status_read(hid)->state, 0x82);

  const uint8_t assigns[] = {10, 11, 12, 13, 14, 15, 16, 17, 18};
  ASSERT_TRUE(bank_assign_write(hid, 2, assigns));
  auto notice = events.take("hid://bank-assign");
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->dump(), R"({"current_bank":2,"assigns":[10,11,12,13,14,15,16,17,18]})");
  ASSERT_TRUE(bank_assign_write(hid, 255, assigns));  // 255 keeps the current bank
  EXPECT_EQ(bank_assign_read(hid)->current_bank, 2);

  // Id 17 is a byte of the edit buffer, as the read below shows. Ids 256 and 257 lie beyond the
  // 256-byte image and exercise the high byte of the id.
  const ParamValue set[] = {{17, 42}, {256, 1}, {257, 2}};
  ASSERT_TRUE(param_set(hid, set));
  // The first payload byte is the number of pairs.
  EXPECT_EQ(pedal.received().back().payload[0], 3);
  // Asked for in a different order than they were set, to show that the answer follows the
  // request.
  const uint16_t ids[] = {257, 17, 256};
  auto got = param_get(hid, ids);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(Json(*got).dump(), R"([{"id":257,"value":2},{"id":17,"value":42},{"id":256,"value":1}])");
  EXPECT_EQ(edit_buffer_read(hid).value()[17], 42);

  // A knob turned on the pedal arrives as an event and changes the sound.
  pedal.turn_knob(39, 99);
  auto knob = events.take("hid://notify-param");
  ASSERT_TRUE(knob);
  EXPECT_EQ(knob->dump(), R"([{"id":39,"value":99}])");
  EXPECT_EQ(edit_buffer_read(hid).value()[39], 99);
}

TEST_F(DeviceCommands, ArgumentErrorsSendNothing) {
  // The sizes here sit right next to the limits: 255 and 257 around 256, 8 instead of 9, 20
  // instead of 19, 19 instead of 18, 291 instead of 290. Where zero is not allowed, the empty list
  // is tried too.
  const Bytes short_image(255), long_image(257);
  const uint8_t eight[8]{};
  const std::vector<ParamValue> no_pairs, twenty_pairs(20, ParamValue{1, 1});
  const std::vector<uint16_t> no_ids, nineteen_ids(19, 1);
  const Bytes long_echo(291);
  const struct {
    std::function<Status()> run;
    const char* error;
  } cases[] = {
      {[&] { return preset_write(hid, 0, short_image); }, "vps must be exactly 256 bytes, got 255"},
      {[&] { return edit_buffer_write(hid, long_image); }, "vps must be exactly 256 bytes, got 257"},
      {[&] { return preset_recall(hid, 0, 3); }, "footswitch must be 0=L / 1=C / 2=R, got 3"},
      {[&] { return bank_assign_write(hid, 0, eight); }, "assigns must be 9 slots, got 8"},
      {[&] { return param_set(hid, no_pairs); }, "param_set takes 1–19 pairs, got 0"},
      {[&] { return param_set(hid, twenty_pairs); }, "param_set takes 1–19 pairs, got 20"},
      {[&] { return status_of(param_get(hid, no_ids)); }, "param_get takes 1–18 ids, got 0"},
      {[&] { return status_of(param_get(hid, nineteen_ids)); }, "param_get takes 1–18 ids, got 19"},
      {[&] { return status_of(echo(hid, long_echo)); }, "echo payload too long (max 290 bytes)"},
  };
  for (const auto& c : cases) {
    const Status r = c.run();
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
  // Checked once after the whole table. It relies on connecting in SetUp leaving nothing in this
  // list either.
  EXPECT_TRUE(pedal.received().empty());
}

TEST_F(DeviceCommands, LimitsFitOneReport) {
  const std::vector<ParamValue> pairs(19, ParamValue{300, 1});
  const std::vector<uint16_t> ids(18, 3);
  // 1 + 19 * 3 = 58 bytes, so the largest set fills the chunk with no byte to spare.
  EXPECT_EQ(param_set_call(pairs)->payload.size(), kChunkPayload);
  // 1 + 18 * 2 = 37 bytes: the request would have room for more ids, but its answer would not.
  EXPECT_EQ(param_get_call(ids)->payload.size(), 37u);
  // The same id 18 times: repeated ids are not merged, and the answer has a pair for each.
  const std::vector<uint16_t> read(18, 17);
  auto got = param_get(hid, read);  // the answer of 18 pairs is 56 bytes: one report
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->size(), 18u);
}

TEST_F(DeviceCommands, NonZeroStatusNamesTheStatus) {
  const Bytes image = bytes_of(kFactory.slots[0].image);
  const uint8_t assigns[9]{};
  const ParamValue pair{1, 1};
  const uint16_t id = 1;
  // Commands from the streams header are included because they report a refusal in the same words.
  // A new command belongs in this list as well.
  const std::function<Status()> commands[] = {
      [&] { return status_of(device_info(hid)); },
      [&] { return status_of(preset_meta_read(hid, 0)); },
      [&] { return status_of(preset_read(hid, 0)); },
      [&] { return preset_write(hid, 0, image); },
      [&] { return preset_recall(hid, 0, 0); },
      [&] { return status_of(edit_buffer_read(hid)); },
      [&] { return edit_buffer_write(hid, image); },
      [&] { return status_of(bank_assign_read(hid)); },
      [&] { return bank_assign_write(hid, 0, assigns); },
      [&] { return mode_switch_to_storage(hid); },
      [&] { return reboot(hid); },
      [&] { return engage_ctrl(hid, true); },
      [&] { return status_of(status_read(hid)); },
      [&] { return param_set(hid, std::span(&pair, 1)); },
      [&] { return status_of(param_get(hid, std::span(&id, 1))); },
      [&] { return stream_subscribe(hid, 0, true, 0); },
      [&] { return status_of(screen_capture(hid)); },
  };
  for (size_t i = 0; i < std::size(commands); ++i) {
    // Set inside the loop because one answer uses it up. For the mode switch and the reboot this
    // shows that an explicit refusal stays an error, although silence would count as success.
    pedal.answer_next_with(status::kBusy);
    const Status r = commands[i]();
    ASSERT_FALSE(r) << "command " << i;
    EXPECT_EQ(r.error(), "device returned Busy") << "command " << i;
  }
  EXPECT_TRUE(pedal.present());  // the refused mode switch and reboot did not happen

  // Codes without a name, such as 7 and 200, must still give a message, with the number in it.
  const struct {
    uint8_t code;
    const char* error;
  } codes[] = {{1, "device returned BadArg"},       {2, "device returned CrcError"},
               {4, "device returned StorageError"}, {5, "device returned Unsupported"},
               {7, "device returned Unknown(7)"},   {200, "device returned Unknown(200)"}};
  for (const auto& c : codes) {
    pedal.answer_next_with(c.code);
    EXPECT_EQ(engage_ctrl(hid, true).error(), c.error);
  }
  // The pedal's own refusal of a slot it does not have.
  EXPECT_EQ(preset_read(hid, 128).error(), "device returned BadArg");
  // The footswitch is valid, so the call passes the local check and the refusal has to come from
  // the pedal.
  EXPECT_EQ(preset_recall(hid, 200, 0).error(), "device returned BadArg");
}

TEST_F(DeviceCommands, ShortResponsesAndChecksumMismatches) {
  // One chunk: enough for the status byte to be read as Ok, so the length check is what fails.
  pedal.shorten_next_response(58);
  EXPECT_EQ(preset_read(hid, 0).error(), "PRESET_READ response too short: 58 < 260");
  // The pedal still answers in whole chunks, so 200 bytes round up to 4 * 58 = 232, the size named
  // in the message.
  pedal.shorten_next_response(200);  // four chunks
  EXPECT_EQ(edit_buffer_read(hid).error(), "EDIT_BUFFER_READ response too short: 232 < 259");

  // The same checksum serves for both reads below because the edit buffer of a fresh pedal holds
  // the image of slot 0.
  const uint16_t slot0 = library::crc16_ccitt_false(kFactory.slots[0].image);
  pedal.corrupt_next_checksum(0x1234);
  EXPECT_EQ(preset_read(hid, 0).error(), fmt::format("vps CRC mismatch: device 0x1234, computed 0x{:04X}", slot0));
  // Differs from the right value in the top bit alone, so a comparison that left out the high byte
  // would miss it.
  pedal.corrupt_next_checksum(static_cast<uint16_t>(slot0 ^ 0x8000));
  EXPECT_EQ(edit_buffer_read(hid).error(),
            fmt::format("vps CRC mismatch: device 0x{:04X}, computed 0x{:04X}", slot0 ^ 0x8000, slot0));
  EXPECT_TRUE(preset_read(hid, 0));  // only the next one was damaged
}

// Responses of one chunk cover every fixed offset, so the shortest answers are only reachable as decoder input.
TEST(DeviceCommandDecoders, ShortAndMalformedAnswers) {
  const uint16_t id = 256;
  // The responses begin with status 0, so they pass the status check and reach the length check.
  // The bank and status cases are one byte short. The list with count 20 is followed by 3 bytes, a
  // single pair, and the one after it lacks even the count. For the screen, 564 chunks give 32712
  // bytes, and one more chunk would be enough.
  const struct {
    std::function<Status(std::span<const uint8_t>)> decode;
    Bytes response;
    const char* error;
  } cases[] = {
      {[](auto r) { return status_of(preset_meta_read_call(0)->decode(r)); }, Bytes(44),
       "PRESET_META_READ response too short: 44"},
      {[](auto r) { return status_of(bank_assign_read_call()->decode(r)); }, Bytes(10),
       "BANK_ASSIGN_READ response too short: 10"},
      {[](auto r) { return status_of(status_read_call()->decode(r)); }, Bytes(2), "STATUS_READ response too short: 2"},
      {[&](auto r) { return status_of(param_get_call(std::span(&id, 1))->decode(r)); }, Bytes{0, 20, 1, 2, 3},
       "malformed PARAM_GET response"},
      {[&](auto r) { return status_of(param_get_call(std::span(&id, 1))->decode(r)); }, Bytes{0},
       "malformed PARAM_GET response"},
      {[](auto r) { return status_of(screen_capture_call()->decode(r)); }, Bytes(564 * kChunkPayload),
       "SCREEN_CAPTURE response too short: 32712 < 32769"},
  };
  for (const auto& c : cases) {
    const Status r = c.decode(c.response);
    ASSERT_FALSE(r) << c.error;
    EXPECT_EQ(r.error(), c.error);
  }
  // A count of zero is well formed and gives an empty list, not the malformed error.
  const Bytes empty_list{0, 0};
  EXPECT_EQ(param_get_call(std::span(&id, 1))->decode(empty_list).value().size(), 0u);
}

TEST(DeviceCommandCalls, TypesAndTimeouts) {
  const Bytes image(256);
  const uint8_t assigns[9]{};
  const ParamValue pair{};
  const uint16_t id = 0;
  // The types are written as numbers, not as the `type::` constants, so changing a constant by
  // mistake fails here. Nothing is sent; a call can be built and inspected without a link.
  const struct {
    uint8_t type;
    std::chrono::milliseconds timeout;
    uint8_t expect_type;
    std::chrono::milliseconds expect_timeout;
  } cases[] = {
      {echo_call({})->type, echo_call({})->timeout, 0x01, 500ms},
      {device_info_call()->type, device_info_call()->timeout, 0x02, 500ms},
      {preset_meta_read_call(0)->type, preset_meta_read_call(0)->timeout, 0x10, 500ms},
      {preset_read_call(0)->type, preset_read_call(0)->timeout, 0x11, 500ms},
      {preset_write_call(0, image)->type, preset_write_call(0, image)->timeout, 0x12, 3s},
      {preset_recall_call(0, 0)->type, preset_recall_call(0, 0)->timeout, 0x13, 3s},
      {edit_buffer_read_call()->type, edit_buffer_read_call()->timeout, 0x14, 500ms},
      {edit_buffer_write_call(image)->type, edit_buffer_write_call(image)->timeout, 0x15, 3s},
      {bank_assign_read_call()->type, bank_assign_read_call()->timeout, 0x16, 500ms},
      {bank_assign_write_call(0, assigns)->type, bank_assign_write_call(0, assigns)->timeout, 0x17, 3s},
      {mode_switch_call()->type, mode_switch_call()->timeout, 0x18, 800ms},
      {reboot_call()->type, reboot_call()->timeout, 0x19, 800ms},
      {engage_ctrl_call(true)->type, engage_ctrl_call(true)->timeout, 0x1A, 500ms},
      {status_read_call()->type, status_read_call()->timeout, 0x1B, 500ms},
      {param_set_call(std::span(&pair, 1))->type, param_set_call(std::span(&pair, 1))->timeout, 0x20, 500ms},
      {param_get_call(std::span(&id, 1))->type, param_get_call(std::span(&id, 1))->timeout, 0x21, 500ms},
      {stream_subscribe_call(0, true, 0)->type, stream_subscribe_call(0, true, 0)->timeout, 0x30, 500ms},
      {screen_capture_call()->type, screen_capture_call()->timeout, 0x3F, 5s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.type, c.expect_type);
    EXPECT_EQ(c.timeout, c.expect_timeout) << "TYPE " << int(c.type);
  }
  // `Bytes{1}` is one byte with the value 1, while `Bytes(1)` would be a single zero.
  EXPECT_EQ(mode_switch_call()->payload, Bytes{1});
  EXPECT_EQ(engage_ctrl_call(false)->payload, Bytes{0});
  EXPECT_EQ(preset_recall_call(5, 2)->payload, (Bytes{5, 2}));
}

TEST_F(DeviceCommands, LinkErrorsPassUnchanged) {
  pedal.drop_responses(1);
  // The start of this message is what `allow_silence` searches for, so a change of wording in the
  // link shows up here first. Type 0x11 is the preset read, and the test waits out its full 500ms.
  EXPECT_EQ(preset_read(hid, 0).error(), "no response to request 0x11 (SEQ 0) within 500ms");
  // One lost answer does not spoil the connection: the next request works without reconnecting.
  EXPECT_TRUE(preset_read(hid, 0));
  hid.disconnect();
  EXPECT_EQ(status_read(hid).error(), "not connected");
}

TEST_F(DeviceCommands, ModeSwitchIsAnsweredThenThePedalLeavesAndEjectBringsItBackPoweredUp) {
  // Starts at -1 so that "not reported yet" differs from a reported false (0) or true (1). It is
  // atomic because the callback may run on another thread than the test.
  std::atomic<int> drive_there = -1;
  pedal.on_storage_mode([&](bool present) { drive_there = present; });
  // Polls for up to 500 * 10ms = 5 seconds, then evaluates the condition once more for the return
  // value, so a slow machine costs time and not a failure.
  const auto wait_until = [](const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(10ms);
    return done();
  };
  // Moves the pedal away from its power-up state. Without this, the status check at the end could
  // not tell a restart from a pedal that had kept its state.
  ASSERT_TRUE(preset_recall(hid, 3, 1));
  ASSERT_TRUE(mode_switch_to_storage(hid));
  EXPECT_EQ(pedal.received().back().payload[0], 0x01);
  EXPECT_TRUE(events.take("hid://disconnected"));
  EXPECT_FALSE(pedal.present());
  EXPECT_TRUE(wait_until([&] { return drive_there == 1; }));
  // The cable out and back: the drive goes and comes back; the pedal stays a drive.
  pedal.unplug();
  // Checked without waiting: the callback has to be done by the time `unplug` returns, and the
  // same holds for `replug` below.
  EXPECT_EQ(drive_there, 0);
  pedal.replug();
  EXPECT_EQ(drive_there, 1);
  EXPECT_FALSE(pedal.present());

  TestFolder drive;
  pedal.set_restart_time(200ms);
  // Taken before the eject, so the measured time includes the whole restart and the lower bound of
  // 200ms is sound.
  const auto ejected = std::chrono::steady_clock::now();
  pedal.start_after_eject(drive.path());
  EXPECT_FALSE(pedal.present());
  ASSERT_TRUE(wait_until([&] { return pedal.present(); }));
  EXPECT_GE(std::chrono::steady_clock::now() - ejected, 200ms);
  // The old connection belongs to the time before the mode switch, so the test opens a new one
  // before it asks for the status.
  hid.disconnect();
  ASSERT_TRUE(hid.connect(std::nullopt));
  EXPECT_EQ(Json(status_read(hid).value()).dump(), R"({"slot":255,"state":132})");
}

TEST_F(DeviceCommands, ASilentModeSwitchCountsAsDone) {
  // The answer is lost on purpose, so the command runs into its timeout and `allow_silence` has to
  // turn that error into success.
  pedal.drop_responses(1);
  EXPECT_TRUE(mode_switch_to_storage(hid));
}

TEST_F(DeviceCommands, RebootGivesNoAnswerAndComesBackPoweredUp) {
  // Slot 3 is recalled so that slot 255 after the reboot proves that the state was reset.
  ASSERT_TRUE(preset_recall(hid, 3, 1));
  EXPECT_TRUE(reboot(hid));  // silence counts as success
  EXPECT_TRUE(events.take("hid://disconnected"));
  // The restart happens on its own after the command returns, so the test polls for at most 5
  // seconds and then asserts.
  for (int i = 0; i < 500 && !pedal.present(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(pedal.present());
  hid.disconnect();
  ASSERT_TRUE(hid.connect(std::nullopt));
  EXPECT_EQ(Json(status_read(hid).value()).dump(), R"({"slot":255,"state":132})");
  EXPECT_EQ(preset_read(hid, 3)->vps, kFactory.slots[3].image);  // the slots survive
}

// The same fixture with a pedal that behaves like earlier firmware; connecting in SetUp is
// inherited.
struct OlderFirmware : DeviceCommands {
  OlderFirmware() : DeviceCommands({.pacing = false, .older_firmware = true}) {}
};

TEST_F(OlderFirmware, LacksStatusBypassBanksAndGlobals) {
  const uint8_t assigns[9]{};
  const uint16_t globals[] = {256, 257};
  // The refusals in this test come from the pedal; the calls themselves do not look at the
  // firmware before sending.
  EXPECT_EQ(status_read(hid).error(), "device returned Unsupported");
  EXPECT_EQ(engage_ctrl(hid, false).error(), "device returned Unsupported");
  EXPECT_EQ(bank_assign_read(hid).error(), "device returned Unsupported");
  EXPECT_EQ(bank_assign_write(hid, 0, assigns).error(), "device returned Unsupported");
  // The command exists on this firmware but the two ids do not, hence BadArg and not Unsupported.
  EXPECT_EQ(param_get(hid, globals).error(), "device returned BadArg");
  auto info = device_info(hid);
  ASSERT_TRUE(info);
  // The current firmware reports protocol 2 and minor version 6, so these two fields tell the
  // pedals apart.
  EXPECT_EQ(info->protocol_version, 1);
  EXPECT_EQ(info->fw_minor, 2);
  // Preset reads still work, so the errors above concern single features and not the link.
  EXPECT_TRUE(preset_read(hid, 0));
}

}  // namespace
}  // namespace vorlane::link
