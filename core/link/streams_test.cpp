#include "core/link/streams.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "core/sim/pedal_screen.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/recording_sink.hpp"

namespace vorlane::link {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSink;

struct Streams : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(hid.connect(std::nullopt)); }

  sim::VirtualPedal pedal{{.pacing = false}};
  RecordingSink events;
  HidState hid{[this]() -> Result<std::unique_ptr<HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
               events};
};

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
  std::this_thread::sleep_for(50ms);  // frames already on their way
  const size_t viz = events.count("hid://viz-frame");
  const size_t telemetry = events.count("hid://telem-frame");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(events.count("hid://viz-frame"), viz);
  EXPECT_EQ(events.count("hid://telem-frame"), telemetry);
}

TEST_F(Streams, TheRateDividerSetsTheFrameRate) {
  ASSERT_TRUE(stream_subscribe(hid, 2, true, 10));  // one frame every 330 ms
  std::this_thread::sleep_for(1000ms);
  ASSERT_TRUE(stream_subscribe(hid, 2, false, 0));
  const size_t slow = events.count("hid://telem-frame");
  EXPECT_GE(slow, 2u);
  EXPECT_LE(slow, 5u);
  EXPECT_EQ(events.count("hid://error"), 0u);
}

TEST_F(Streams, AStalledStreamSendsNothingUntilItResumes) {
  ASSERT_TRUE(stream_subscribe(hid, 2, true, 0));
  ASSERT_TRUE(events.take("hid://telem-frame"));
  pedal.stall_streams(true);
  std::this_thread::sleep_for(50ms);
  const size_t before = events.count("hid://telem-frame");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(events.count("hid://telem-frame"), before);
  pedal.stall_streams(false);
  std::this_thread::sleep_for(300ms);
  EXPECT_GT(events.count("hid://telem-frame"), before);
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
