/*
 * Drives HeldEvent with a recording sink through both orders of calls, with repeats, and without a
 * payload.
 */
#include "core/held_event.hpp"

#include <gtest/gtest.h>

#include "core/testing/recording_sink.hpp"

namespace vorlane {
namespace {

// Whichever comes last, the payload or the page, sends the event; nothing sends it twice.
TEST(HeldEvent, GoesOutOnceWhenBothThePayloadAndThePageAreThere) {
  for (const bool page_first : {false, true}) {
    testing::RecordingSink events;
    HeldEvent held(events, "app://opened-files");
    if (page_first) held.release();
    held.set(Json{{"n", 1}});
    // With the page first, set() completes the pair and sends at once; otherwise the event waits
    // for the release below.
    EXPECT_EQ(events.count("app://opened-files"), page_first ? 1u : 0u);
    held.release();
    // A second payload after sending must neither go out nor replace the first.
    held.set(Json{{"n", 2}});
    held.release();
    ASSERT_EQ(events.events().size(), 1u) << "page first: " << page_first;
    EXPECT_EQ(events.events()[0].payload, (Json{{"n", 1}}));
  }
}

TEST(HeldEvent, NothingGoesOutWithoutAPayload) {
  testing::RecordingSink events;
  HeldEvent held(events, "app://opened-files");
  held.release();
  held.release();
  EXPECT_TRUE(events.events().empty());
}

}  // namespace
}  // namespace vorlane
