#include "core/link/streams.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/link/device_commands.hpp"
#include "core/sim/pedal_screen.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/recording_sink.hpp"

namespace vorlane::link {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSink;

struct Streams : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(hid.connect(std::nullopt)); }

  // The pedal's messages take turns on the way out, so a five-report answer comes in after every frame (three
  // reports at most) that was under way when it was asked for.
  void let_frames_under_way_arrive() { ASSERT_TRUE(echo(hid, Bytes(kEchoMax, 1))); }

  sim::VirtualPedal pedal{{.pacing = false}};
  RecordingSink events;
  HidState hid{[this]() -> Result<std::unique_ptr<HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
               events};
};

// Long enough for several frames at the default rate; nothing may arrive meanwhile. A busy machine can only
// make the pedal send fewer, never more.
constexpr auto kQuietSpell = 300ms;

TEST_F(Streams, SubscribeSendsItsThreeBytesAndFramesFollow) {
  ASSERT_TRUE(stream_subscribe(hid, 0, true, 4));
  const Message sent = pedal.received().back();
  EXPECT_EQ(sent.type, 0x30);
  EXPECT_EQ(Bytes(sent.payload.begin(), sent.payload.begin() + 4), (Bytes{0x00, 0x01, 0x04, 0x00}));

  auto frame = events.take("hid://viz-frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["color"], 0xF800);  // the factory sound's red
  EXPECT_EQ((*frame)["state"], 0x84);    // the status bits: valid, bypassed
  EXPECT_EQ((*frame)["samples"].size(), 128u);

  ASSERT_TRUE(stream_subscribe(hid, 2, true, 0));
  EXPECT_TRUE(events.take("hid://telem-frame"));
  ASSERT_TRUE(stream_subscribe(hid, 0, false, 0));
  ASSERT_TRUE(stream_subscribe(hid, 2, false, 0));
  let_frames_under_way_arrive();
  const size_t viz = events.count("hid://viz-frame");
  const size_t telemetry = events.count("hid://telem-frame");
  std::this_thread::sleep_for(kQuietSpell);
  let_frames_under_way_arrive();
  EXPECT_EQ(events.count("hid://viz-frame"), viz);
  EXPECT_EQ(events.count("hid://telem-frame"), telemetry);
}

// The schedule itself (one frame every n x 33 ms) is the pedal's, tested with explicit time points beside it.
TEST_F(Streams, ASlowedStreamKeepsComing) {
  ASSERT_TRUE(stream_subscribe(hid, 2, true, 10));
  const Bytes sent = pedal.received().back().payload;
  EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 3), (Bytes{2, 1, 10}));
  EXPECT_TRUE(events.wait_count("hid://telem-frame", 3));
  ASSERT_TRUE(stream_subscribe(hid, 2, false, 0));
  EXPECT_EQ(events.count("hid://error"), 0u);
}

TEST_F(Streams, AStalledStreamSendsNothingUntilItResumes) {
  ASSERT_TRUE(stream_subscribe(hid, 2, true, 0));
  ASSERT_TRUE(events.take("hid://telem-frame"));
  pedal.stall_streams(true);
  let_frames_under_way_arrive();
  const size_t before = events.count("hid://telem-frame");
  std::this_thread::sleep_for(kQuietSpell);
  let_frames_under_way_arrive();
  EXPECT_EQ(events.count("hid://telem-frame"), before);
  pedal.stall_streams(false);
  EXPECT_TRUE(events.wait_count("hid://telem-frame", before + 1));
}

TEST_F(Streams, SubscribeErrors) {
  pedal.answer_next_with(status::kUnsupported);
  EXPECT_EQ(stream_subscribe(hid, 0, true, 0).error(), "device returned Unsupported");
  // Any id reaches the pedal; this one has no stream 1.
  EXPECT_EQ(stream_subscribe(hid, 1, true, 0).error(), "device returned BadArg");
  EXPECT_EQ(pedal.received().back().payload[0], 1);
}

TEST_F(Streams, ScreenCaptureCopiesTheDrawnScreen) {
  ASSERT_TRUE(preset_recall(hid, 3, 0));
  auto screen = screen_capture(hid);
  ASSERT_TRUE(screen) << screen.error();
  ASSERT_EQ(screen->size(), kScreenBytes);
  // The status line and the name above the scope are the pedal's drawing of its state.
  const Bytes drawn = sim::draw_screen(pedal.state(), {});
  const size_t header = 33 * 128 * 2;
  EXPECT_TRUE(std::equal(drawn.begin(), drawn.begin() + header, screen->begin()));
  EXPECT_TRUE(std::any_of(screen->begin(), screen->begin() + header, [](uint8_t b) { return b != 0; }));

  pedal.shorten_next_response(564 * kChunkPayload);
  EXPECT_EQ(screen_capture(hid).error(), "SCREEN_CAPTURE response too short: 32712 < 32769");
}

}  // namespace
}  // namespace vorlane::link
