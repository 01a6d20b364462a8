/*
 * Drives a PedalModel through its requests, clock and footswitches and checks the answers against
 * the state it then reports. request() shapes a payload as it arrives from the link,
 * with_checksum() builds the body of an image write, and answer_status() sends a request and hands
 * back the status byte. Each test builds its own model, so changes carry over only between the
 * steps of one test. The tests of memory give the model a folder: a usable one to read back, a
 * damaged file, or a path that cannot be created.
 */
#include "core/sim/pedal_model.hpp"

#include <gtest/gtest.h>

#include "core/testing/test_folder.hpp"

namespace vorlane::sim {
namespace {

namespace type = link::type;
namespace status = link::status;
using link::Bytes;
using vorlane::testing::TestFolder;

// A request as the pedal receives it: reassembled, so padded with zeros to whole chunks.
link::Message request(uint8_t t, Bytes payload, uint8_t seq = 7) {
  // Rounds up to whole chunks of 58 bytes, at least one: an empty payload and one of 3 bytes both
  // become 58, one of 59 becomes 116. The pedal therefore cannot tell a missing byte from a zero
  // by the length.
  payload.resize(std::max<size_t>(1, (payload.size() + 57) / 58) * 58);
  return {t, seq, std::move(payload)};
}

// The checksum covers the image alone, not the head before it, and goes last with its low byte
// first. A crc_offset other than 0 spoils it; the cast wraps, so 0 with an offset of -1 becomes
// 0xFFFF and is still wrong.
Bytes with_checksum(Bytes head, const library::Image& image, int crc_offset = 0) {
  head.insert(head.end(), image.begin(), image.end());
  const uint16_t crc = static_cast<uint16_t>(library::crc16_ccitt_false(image) + crc_offset);
  head.push_back(static_cast<uint8_t>(crc & 0xFF));
  head.push_back(static_cast<uint8_t>(crc >> 8));
  return head;
}

// Also checks what each response owes its request: the same SEQ, and the request's TYPE with the
// top bit set, so 0x03 is answered by 0x83. EXPECT is used because ASSERT cannot return from a
// function with a value; hence the early return of 0xFF when there is no message to index.
uint8_t answer_status(PedalModel& model, const link::Message& r) {
  const Reply reply = model.handle(r, Clock::now());
  EXPECT_FALSE(reply.messages.empty());
  if (reply.messages.empty()) return 0xFF;
  EXPECT_EQ(reply.messages[0].type, r.type | 0x80);
  EXPECT_EQ(reply.messages[0].seq, r.seq);
  return reply.messages[0].payload[0];
}

TEST(PedalModel, RefusesWhatItCannotDo) {
  PedalModel model({});
  const library::Image image = default_image();
  const struct {
    uint8_t type;
    Bytes payload;
    uint8_t status;
  } cases[] = {
      {type::kPresetMetaRead, {128}, status::kBadArg},
      {type::kPresetRead, {200}, status::kBadArg},
      {type::kPresetWrite, with_checksum({128}, image), status::kBadArg},
      {type::kPresetWrite, with_checksum({50}, image, 1), status::kCrcError},
      {type::kPresetWrite, {50, 1, 2, 3}, status::kBadArg},  // one chunk cannot hold an image
      {type::kPresetRecall, {0, 3}, status::kBadArg},
      {type::kPresetRecall, {128, 0}, status::kBadArg},
      {type::kEditBufferWrite, with_checksum({}, image, -1), status::kCrcError},
      {type::kBankAssignWrite, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, status::kBadArg},
      {type::kBankAssignWrite, {0, 0, 0, 0, 0, 128, 0, 0, 0, 0}, status::kBadArg},
      {type::kModeSwitch, {2}, status::kBadArg},
      {type::kParamSet, {0}, status::kBadArg},
      {type::kParamSet, {1, 0x02, 0x01, 0}, status::kBadArg},  // id 258 does not exist
      {type::kParamSet, {1, 0x00, 0x01, 2}, status::kBadArg},  // BYP WET OUT is 0-1
      {type::kParamSet, {1, 0x01, 0x01, 3}, status::kBadArg},  // BANK SW is 0-2
      {type::kParamGet, {0}, status::kBadArg},
      {type::kParamGet, {19}, status::kBadArg},  // the answer would not fit one report
      {type::kParamGet, {1, 0x2C, 0x01}, status::kBadArg},
      {type::kStreamSubscribe, {1, 1, 0}, status::kBadArg},
      {0x03, {}, status::kUnsupported},
      {0x3E, {}, status::kUnsupported},
      {type::kPresetRead, {127}, status::kOk},
      {type::kParamSet, {2, 0x00, 0x01, 1, 0x01, 0x01, 2}, status::kOk},
  };
  // One model takes all the rows in turn, so the two that succeed stand last and the state checked
  // below is what the whole series leaves behind.
  for (const auto& c : cases) {
    EXPECT_EQ(answer_status(model, request(c.type, c.payload)), c.status) << "TYPE " << int(c.type);
  }
  // Ids travel low byte first, so 0x00, 0x01 is id 256 and 0x01, 0x01 is id 257, the two globals.
  // The values 1 and 2 come from the last row; the refused rows tried 2 and 3.
  EXPECT_EQ(model.state().globals, (std::array<uint8_t, 2>{1, 2}));
  EXPECT_FALSE(model.state().slots[50].exists);  // the refused writes stored nothing
}

TEST(PedalModel, ParameterChangesAreAllOrNothing) {
  PedalModel model({});
  const uint8_t before = model.state().edit_buffer[17];
  // The first pair, id 17 to 99, would be accepted alone; the second names id 258, which does not
  // exist. The pedal has to check every pair before it applies one, or the sound would be left
  // half changed.
  EXPECT_EQ(answer_status(model, request(type::kParamSet, {2, 17, 0, 99, 0x02, 0x01, 1})), status::kBadArg);
  EXPECT_EQ(model.state().edit_buffer[17], before);
}

// Silence differs from a refusal: an unknown request such as 0x03 is answered with kUnsupported,
// while these types get no message at all. That is why answer_status(), which expects one, is not
// used here.
TEST(PedalModel, IgnoresWhatIsNoRequest) {
  PedalModel model({});
  for (uint8_t t : {0x00, 0x40, 0x81, 0xC0, 0xFF})
    EXPECT_TRUE(model.handle(request(t, {}), Clock::now()).messages.empty());
}

TEST(PedalModel, RecallAndBankWritesAnnounceThemselvesAfterTheAnswer) {
  PedalModel model({});
  // Slot 6 on footswitch 1. The notification repeats the slot and gives 2 as the cause,
  // kCauseHidRecall, which tells the host's own recall from one made on the pedal.
  const Reply recall = model.handle(request(type::kPresetRecall, {6, 1}), Clock::now());
  ASSERT_EQ(recall.messages.size(), 2u);
  EXPECT_EQ(recall.messages[0].payload[0], status::kOk);
  EXPECT_EQ(recall.messages[1].type, type::kNotifyPresetChange);
  EXPECT_EQ(Bytes(recall.messages[1].payload.begin(), recall.messages[1].payload.end()), (Bytes{6, 2}));
  EXPECT_EQ(model.state().edit_buffer, model.state().slots[6].image);
  EXPECT_EQ(status_bits(model.state()), 0x81);  // valid, engaged, C

  // 255 in the first byte leaves the current bank as it is while the nine slots are replaced, so
  // the notification names bank 0, the real one, and not 255.
  const Reply bank = model.handle(request(type::kBankAssignWrite, {255, 9, 8, 7, 6, 5, 4, 3, 2, 1}), Clock::now());
  ASSERT_EQ(bank.messages.size(), 2u);
  EXPECT_EQ(bank.messages[1].type, type::kNotifyBankAssign);
  EXPECT_EQ(bank.messages[1].payload, (Bytes{0, 9, 8, 7, 6, 5, 4, 3, 2, 1}));

  model.set_sample_editing(true);
  // Sample editing adds 0x08 to the 0x81 from before; the other bits stay.
  EXPECT_EQ(status_bits(model.state()), 0x89);
}

TEST(PedalModel, ScreenCaptureIsOnePictureAndAPaddingByte) {
  PedalModel model({});
  const Reply reply = model.handle(request(type::kScreenCapture, {}), Clock::now());
  ASSERT_EQ(reply.messages.size(), 1u);
  // A status byte, 128 x 128 pixels of 2 bytes and the padding byte: 1 + 32768 + 1 = 32770, which
  // is exactly 565 chunks of 58.
  ASSERT_EQ(reply.messages[0].payload.size(), 32770u);
  EXPECT_EQ(link::encode_message(0xBF, 0, reply.messages[0].payload)->size(), 565u);
}

TEST(PedalModel, ScopeFramesCarryTheSoundAndTheStatusBits) {
  for (bool older : {false, true}) {
    PedalModel model({.older_firmware = older});
    EXPECT_EQ(answer_status(model, request(type::kStreamSubscribe, {0, 1, 0})), status::kOk);
    // The first frame is due as soon as the stream is subscribed, and a single one, so the test
    // need not wait or move the clock.
    const auto frames = model.take_due_frames(Clock::now());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, 0xD0);
    const Bytes& p = frames[0].payload;
    ASSERT_EQ(p.size(), 134u);
    EXPECT_EQ(p[0], model.state().edit_buffer[222]);
    // The colour travels high byte first, unlike the checksums and parameter ids.
    EXPECT_EQ(p[2] << 8 | p[3], library::image_color(model.state().edit_buffer));
    EXPECT_EQ(p[5], older ? 0 : 0x84);  // older firmware sends no valid status bits
  }
}

TEST(PedalModel, RemembersWhatAPedalKeepsOverAPowerCycle) {
  TestFolder folder;
  // The folder does not exist yet, so the first model starts from the factory state and has to
  // create it when it stores.
  const auto dir = folder.path() / "virtual-pedal";
  library::Image image{};
  image[0] = 42;
  {
    PedalModel model({.state_folder = dir});
    EXPECT_EQ(model.state().slots[0].image, factory_state(kCurrentFirmware).slots[0].image);
    EXPECT_EQ(answer_status(model, request(type::kPresetWrite, with_checksum({50}, image))), status::kOk);
    EXPECT_EQ(answer_status(model, request(type::kBankAssignWrite, {2, 1, 2, 3, 4, 5, 6, 7, 8, 9})), status::kOk);
    EXPECT_EQ(answer_status(model, request(type::kParamSet, {1, 0x01, 0x01, 2})), status::kOk);
    EXPECT_EQ(answer_status(model, request(type::kPresetRecall, {3, 2})), status::kOk);
    // A change to the sound alone is not written at once; it reaches the folder when the model is
    // destroyed. The closing brace below must therefore come before the second model is built.
    EXPECT_EQ(answer_status(model, request(type::kParamSet, {1, 39, 0, 77})), status::kOk);
  }
  PedalModel again({.state_folder = dir});
  const PedalState& s = again.state();
  EXPECT_TRUE(s.slots[50].exists);
  EXPECT_EQ(s.slots[50].image, image);
  EXPECT_EQ(s.banks.current_bank, 2);
  EXPECT_EQ(s.banks.assigns, (std::array<uint8_t, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(s.globals[1], 2);
  EXPECT_EQ(s.edit_buffer[39], 77);  // the last sound, saved when the pedal went away
  // The recall above had slot 3 playing and engaged. A power cycle keeps the sound but forgets
  // which slot it came from and starts bypassed.
  EXPECT_EQ(s.current_slot, kNoSlot);
  EXPECT_FALSE(s.engaged);
}

TEST(PedalModel, AnUnusableMemoryGivesAFactoryPedal) {
  TestFolder folder;
  // Well-formed JSON with a slots value of the wrong kind, so the fallback has to cover content as
  // well as syntax. Construction still succeeds.
  vorlane::testing::write_file(folder.path() / "pedal.json", R"({"format":1,"slots":"nope"})");
  PedalModel model({.state_folder = folder.path()});
  EXPECT_EQ(model.state().slots, factory_state(kCurrentFirmware).slots);
}

TEST(PedalModel, AFailedStoreIsAStorageError) {
  TestFolder folder;
  // A plain file stands where a parent folder would have to be, so no folder can be made beneath
  // it and every save fails.
  vorlane::testing::write_file(folder.path() / "blocked", "");
  PedalModel model({.state_folder = folder.path() / "blocked" / "pedal"});
  EXPECT_EQ(answer_status(model, request(type::kPresetWrite, with_checksum({60}, default_image()))),
            status::kStorageError);
  EXPECT_FALSE(model.state().slots[60].exists);
  // Globals are stored as they are set, so this fails and is undone; the sound parameter further
  // down needs no write and succeeds.
  EXPECT_EQ(answer_status(model, request(type::kParamSet, {1, 0x00, 0x01, 1})), status::kStorageError);
  EXPECT_EQ(model.state().globals[0], 0);
  EXPECT_EQ(answer_status(model, request(type::kParamSet, {1, 17, 0, 1})), status::kOk);  // only the sound
}

TEST(PedalModel, ItsFirmwareVersionDecidesWhichRequestsItKnows) {
  PedalModel model({});
  // 1.2.255 still counts as older, which pins the boundary from below. PARAM_GET is known to every
  // version, but older firmware lacks the global id 257, so there it is a bad argument and not an
  // unsupported request.
  const struct {
    FirmwareVersion version;
    uint8_t status;
  } cases[] = {
      {kOlderFirmware, status::kUnsupported}, {{1, 2, 255}, status::kUnsupported}, {kFirstNewerFirmware, status::kOk}};
  for (const auto& c : cases) {
    ASSERT_TRUE(model.install_firmware(c.version));
    EXPECT_EQ(answer_status(model, request(type::kStatusRead, {})), c.status);
    EXPECT_EQ(answer_status(model, request(type::kBankAssignRead, {})), c.status);
    EXPECT_EQ(answer_status(model, request(type::kParamGet, {1, 0x01, 0x01})),
              c.status == status::kOk ? status::kOk : status::kBadArg);
  }
}

TEST(PedalModel, ABankThatCannotBeStoredStaysAsItWas) {
  TestFolder folder;
  vorlane::testing::write_file(folder.path() / "blocked", "");
  PedalModel model({.state_folder = folder.path() / "blocked" / "pedal"});
  // Holding the first switch stores nothing and so succeeds even with this memory. The second
  // press makes the pair that steps the bank, and that step has to be stored.
  ASSERT_TRUE(model.press_footswitch(0, true, Clock::now()));
  const auto stepped = model.press_footswitch(2, false, Clock::now());
  ASSERT_FALSE(stepped);
  EXPECT_FALSE(stepped.error().empty());
  EXPECT_EQ(model.state().banks.current_bank, 0);
  // The switches are let go even though the step failed; if one stayed held, the next press would
  // be taken as the second of a pair.
  EXPECT_EQ(model.held_footswitch(), std::nullopt);
}

}  // namespace
}  // namespace vorlane::sim
