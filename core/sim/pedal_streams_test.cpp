/*
 * Checks the schedule with times counted from one starting point, so nothing sleeps, and the
 * payloads with values that expose a wrong sign or byte order.
 */
#include "core/sim/pedal_streams.hpp"

#include <gtest/gtest.h>

namespace vorlane::sim {
namespace {

using std::chrono::milliseconds;

TEST(StreamSchedule, RateDividerAndSkippedFrames) {
  StreamSchedule s;
  const auto t0 = Clock::now();
  EXPECT_FALSE(s.next_due());
  EXPECT_FALSE(s.subscribe(1, true, 0, t0));  // no such stream
  ASSERT_TRUE(s.subscribe(0, true, 4, t0));
  ASSERT_TRUE(s.subscribe(2, true, 0, t0));
  EXPECT_EQ(s.take_due(t0), (std::vector<uint8_t>{0, 2}));
  EXPECT_EQ(s.next_due(), t0 + milliseconds(33));
  // Divider 4 makes stream 0 wait 4 x 33 = 132 ms, so only stream 2 is due here.
  EXPECT_EQ(s.take_due(t0 + milliseconds(33)), (std::vector<uint8_t>{2}));
  EXPECT_EQ(s.take_due(t0 + milliseconds(132)), (std::vector<uint8_t>{0, 2}));
  // Far behind: one frame, then the next a whole period later.
  EXPECT_EQ(s.take_due(t0 + milliseconds(1000)), (std::vector<uint8_t>{0, 2}));
  // Stream 2 comes first; stream 0 follows at 1132.
  EXPECT_EQ(s.next_due(), t0 + milliseconds(1033));
  // Turning a stream off still returns true, and stream 0 stays on for clear() to stop.
  ASSERT_TRUE(s.subscribe(2, false, 0, t0));
  s.clear();
  EXPECT_FALSE(s.next_due());
}

TEST(StreamPayloads, Layouts) {
  // Samples 0 and 127 land in bytes 6 and 133, after the six header bytes.
  link::VizFrame viz{.viz_type = 3, .engage_level = 200, .color = 0xF801, .rms = 77, .state = 0x85, .samples = {}};
  viz.samples[0] = -128;
  viz.samples[127] = -1;
  const link::Bytes scope = scope_payload(viz);
  ASSERT_EQ(scope.size(), 134u);
  EXPECT_EQ(link::Bytes(scope.begin(), scope.begin() + 7), (link::Bytes{3, 200, 0xF8, 0x01, 77, 0x85, 0x80}));
  EXPECT_EQ(scope[133], 0xFF);
  EXPECT_EQ(telemetry_payload({-1, 127, 200, -128, 10, 250}), (link::Bytes{0xFF, 0x7F, 200, 0x80, 10, 250}));
}

}  // namespace
}  // namespace vorlane::sim
