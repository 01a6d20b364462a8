/*
 * Exercises the link end to end against a virtual pedal, plus direct checks of SEQ selection and
 * event decoding. A request goes from the calling thread through the queue to the I/O thread and
 * the pedal, and the answer returns through the pending table, while everything unasked for or
 * broken ends up as an event in the recording sink. Because two threads are involved, tests wait
 * for the pedal to receive a message or for an event to appear before taking the next step.
 * Connecting starts the SEQ numbers at 0, and many expected texts depend on that.
 */
#include "core/link/link.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <future>
#include <thread>

#include "core/link/notifications.hpp"
#include "core/testing/virtual_link.hpp"

namespace vorlane::link {
namespace {

using namespace std::chrono_literals;
using testing::RecordingSink;

struct LinkFixture : ::testing::Test, testing::VirtualLink {
  Result<Bytes> echo(Bytes payload, std::chrono::milliseconds timeout = 500ms) {
    return hid.request(type::kEcho, payload, timeout);
  }

  // Polls for up to 300 x 10 ms, about 3 s, so a request started on another thread is known to
  // hold its SEQ and to be on the wire. A failed ASSERT here returns from this helper only; the
  // calling test carries on.
  void wait_received(size_t n) {
    for (int i = 0; i < 300 && pedal.received().size() < n; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_GE(pedal.received().size(), n);
  }
};

TEST_F(LinkFixture, ListsTheVirtualPedal) {
  auto devices = hid.list_devices();
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  // 1155 is 0x0483 and 22352 is 0x5750, the alternative product id. Connecting without a path
  // therefore succeeds only on the second open_ids call in open_stm32.
  EXPECT_EQ(Json((*devices)[0]).dump(),
            R"j({"vendor_id":1155,"product_id":22352,"product":"VORLANE (virtual)","manufacturer":"GRAVELLO",)j"
            R"j("serial_number":"VIRTUAL-0001","path":"virtual:pedal"})j");
}

TEST_F(LinkFixture, ConnectEchoDisconnect) {
  EXPECT_EQ(echo({1}).error(), "not connected");
  ASSERT_TRUE(hid.connect(std::nullopt));
  EXPECT_EQ(hid.connect(std::nullopt).error(), "already connected");

  Bytes payload(100, 0x5A);
  auto reply = echo(payload);
  ASSERT_TRUE(reply) << reply.error();
  payload.resize(116, 0);  // two chunks, zero padded
  EXPECT_EQ(*reply, payload);

  hid.disconnect();
  EXPECT_TRUE(events.take("hid://disconnected"));
  EXPECT_EQ(echo({1}).error(), "not connected");
  hid.disconnect();  // idle: nothing happens
  EXPECT_EQ(events.count("hid://disconnected"), 1u);
  ASSERT_TRUE(hid.connect(std::string(sim::kVirtualPath)));
  EXPECT_TRUE(echo({2}));
}

TEST_F(LinkFixture, OpenFailures) {
  EXPECT_EQ(hid.connect(std::string("/dev/hidraw-gone")).error(),
            "failed to open device: No such file or directory (os error 2)");
  // The explicit length 15 keeps the NUL and the x after it, which a plain C string would lose.
  // The NUL sits at index 13, just after a valid path, so the check must come before the path is
  // used as a C string.
  EXPECT_EQ(hid.connect(std::string("virtual:pedal\0x", 15)).error(),
            "failed to open device: nul byte found in provided data at position: 13");
  pedal.unplug();
  // Both product ids are tried, and the error of the second attempt is the one returned.
  EXPECT_EQ(hid.connect(std::nullopt).error(),
            "failed to open device: no HID device with vendor id 0x0483 and product id 0x5750");
  EXPECT_EQ(echo({1}).error(), "not connected");  // the failed opens left the link idle
}

TEST_F(LinkFixture, UnplugEndsTheThreadAndLeavesADeadLink) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  pedal.unplug();
  auto error = events.take("hid://error");
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "read failed: No such device (os error 19)");
  auto disconnected = events.take("hid://disconnected");
  ASSERT_TRUE(disconnected);
  EXPECT_TRUE(disconnected->is_null());
  std::vector<std::string> order;
  for (const auto& e : events.events()) order.push_back(e.name);
  EXPECT_EQ(order, (std::vector<std::string>{"hid://error", "hid://disconnected"}));
  // The I/O thread clears receiver_alive before it emits the disconnected event, so once that
  // event is seen this request fails at once instead of timing out.
  EXPECT_EQ(echo({1}).error(), "I/O thread is gone");
  pedal.replug();
  // A dead thread does not clear the connection held by HidState. Even with the pedal back,
  // disconnect must come before a new connect.
  EXPECT_EQ(hid.connect(std::nullopt).error(), "already connected");
  hid.disconnect();
  ASSERT_TRUE(hid.connect(std::nullopt));
  EXPECT_TRUE(echo({1}));
}

// In the last case the search starts at 255, wraps through 0, both taken, and settles on 1,
// leaving next_seq at 2. No lock is needed because no other thread sees these objects.
TEST(Transactions, SeqChoiceSkipsPendingAndWraps) {
  const struct {
    std::vector<uint8_t> pending;
    uint8_t next_seq;
    uint8_t chosen;
    uint8_t next_after;
  } cases[] = {
      {{}, 0, 0, 1},
      {{0, 1, 2}, 1, 3, 4},
      {{}, 255, 255, 0},
      {{255, 0}, 255, 1, 2},
  };
  for (const auto& c : cases) {
    Transactions t;
    for (uint8_t s : c.pending) t.pending.emplace(s, PendingRequest{});
    t.next_seq = c.next_seq;
    EXPECT_EQ(t.choose_seq(), c.chosen);
    EXPECT_EQ(t.next_seq, c.next_after);
  }
  // With all 256 numbers taken the search loop would never find a free one, so choose_seq has to
  // test the size first.
  Transactions full;
  for (int s = 0; s < 256; ++s) full.pending.emplace(static_cast<uint8_t>(s), PendingRequest{});
  EXPECT_FALSE(full.choose_seq());
}

// Each echo finishes before the next starts, so no number is skipped: request 255 uses SEQ 255 and
// request 256 uses SEQ 0 again.
TEST_F(LinkFixture, SequenceNumbersRunAndWrapOnTheWire) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  for (int i = 0; i < 257; ++i) ASSERT_TRUE(echo({static_cast<uint8_t>(i)})) << i;
  const auto received = pedal.received();
  ASSERT_EQ(received.size(), 257u);
  for (int i = 0; i < 257; ++i) EXPECT_EQ(received[i].seq, i % 256);
}

TEST_F(LinkFixture, ARequestStillWaitingKeepsItsSeqWhenTheNumbersComeRound) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  pedal.drop_responses(1);
  // The 60 s timeout has to outlast the 256 echoes below, or SEQ 0 would be released early.
  auto waiting = std::async(std::launch::async, [&] { return echo({9}, 60s); });
  // Without this wait an echo from the loop could take SEQ 0 and also be the one whose response is
  // dropped.
  wait_received(1);
  // These 255 echoes use SEQ 1 to 255. The one after the loop starts its search at 0, finds it
  // pending and takes 1.
  for (int i = 1; i < 256; ++i) ASSERT_TRUE(echo({1})) << i;
  ASSERT_TRUE(echo({1}));
  EXPECT_EQ(pedal.received().back().seq, 1);  // 0 is still taken
  pedal.send_message(0x81, 0, Bytes{9});      // its answer, late
  auto reply = waiting.get();
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ((*reply)[0], 9);
}

TEST_F(LinkFixture, TimeoutAndLateResponse) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  pedal.drop_responses(1);
  EXPECT_EQ(echo({1}).error(), "no response to request 0x01 (SEQ 0) within 500ms");
  // The answer comes about 200 ms after the 500 ms timeout has removed the pending entry, so it
  // matches nothing and is reported as an error event.
  pedal.delay_responses(700ms);
  EXPECT_EQ(echo({1}).error(), "no response to request 0x01 (SEQ 1) within 500ms");
  auto late = events.take("hid://error");
  ASSERT_TRUE(late);
  EXPECT_EQ(*late, "unmatched response TYPE=0x81 SEQ=1");
  pedal.delay_responses(0ms);
  EXPECT_TRUE(echo({1}));
}

// Chunks lost on the way (as when the host's input buffer overflows) fail the waiting request at once instead of
// at its timeout, and the link goes on.
TEST_F(LinkFixture, AResponseThatLostAChunkFailsItsRequestAtOnce) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  const struct {
    size_t lost;
    const char* text;
  } cases[] = {
      {100, "TYPE 0xBF SEQ 0: expected chunk 100, got 101"},
      {0, "chunk 1 of TYPE 0xBF SEQ 1 arrived without chunk 0"},
  };
  // The index doubles as the expected SEQ, since these are the first requests on a new connection.
  // The event text names the response type 0xBF, while the request's error names 0x3F, the same
  // value without the response bit.
  for (uint8_t seq = 0; seq < std::size(cases); ++seq) {
    pedal.lose_chunk_of_next_response(cases[seq].lost);
    // The 10 s timeout is far longer than the failure should take; had the request run into it,
    // the text would be the "no response" one.
    EXPECT_EQ(hid.request(type::kScreenCapture, {}, 10s).error(),
              fmt::format("response to request 0x3F (SEQ {}) arrived incomplete: {}", seq, cases[seq].text));
  }
  EXPECT_TRUE(echo({1}));
  std::vector<std::string> errors;
  // The texts are looked up among all recorded errors, so further reassembly errors from the
  // remaining chunks of a broken response do not fail the test.
  for (const auto& e : events.events()) {
    if (e.name == "hid://error") errors.push_back(e.payload.get<std::string>());
  }
  for (const char* text : {"reassembly: TYPE 0xBF SEQ 0: expected chunk 100, got 101",
                           "reassembly: chunk 1 of TYPE 0xBF SEQ 1 arrived without chunk 0"}) {
    EXPECT_NE(std::ranges::find(errors, text), errors.end()) << text;
  }
}

TEST_F(LinkFixture, ResponseOfTheWrongTypeIsUnmatchedAndTheRequestWaitsOn) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  // Four completed echoes use SEQ 0 to 3, which gives the waiting request SEQ 4, the number both
  // hand-made answers carry.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(echo({1}));
  pedal.drop_responses(1);
  auto pending = std::async(std::launch::async, [&] { return echo({1}); });
  wait_received(5);
  // The SEQ matches but the type does not, so answer_pending returns false and leaves the entry in
  // place for the real answer.
  pedal.send_message(0x92, 4, {});
  auto unmatched = events.take("hid://error");
  ASSERT_TRUE(unmatched);
  EXPECT_EQ(*unmatched, "unmatched response TYPE=0x92 SEQ=4");
  pedal.send_message(0x81, 4, Bytes{7});  // the right answer still reaches the waiter
  auto reply = pending.get();
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ((*reply)[0], 7);
}

TEST_F(LinkFixture, DisconnectWhileARequestWaits) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  pedal.drop_responses(1);
  auto pending = std::async(std::launch::async, [&] { return echo({1}); });
  // Disconnecting before the request was queued would give "not connected" or "I/O thread is gone"
  // instead of a timeout.
  wait_received(1);
  hid.disconnect();
  EXPECT_TRUE(events.take("hid://disconnected", 0ms));  // published before disconnect returned
  // Disconnecting does not answer waiting requests. This one holds its own share of the
  // transaction table, so it can outlive the connection and run to its timeout.
  EXPECT_EQ(pending.get().error(), "no response to request 0x01 (SEQ 0) within 500ms");
}

TEST_F(LinkFixture, NotificationsAndStreamsBecomeEvents) {
  // Six leading bytes and 128 samples make 134. Sent over the link this fills three 58-byte
  // chunks, and the 40 bytes of padding must not show up as samples.
  Bytes viz(134);
  viz[0] = 3;     // viz_type
  viz[1] = 200;   // engage_level
  viz[2] = 0xF8;  // colour, high byte first
  viz[3] = 0x01;
  viz[4] = 77;    // rms
  viz[5] = 0x85;  // state
  viz[6] = 0x80;  // samples are signed
  viz[7] = 0x7F;
  viz[133] = 0xFF;

  const struct {
    uint8_t type;
    Bytes payload;
    const char* event;
    const char* json;
  } cases[] = {
      {0xC0,
       {2, 0x10, 0x00, 99, 0x01, 0x01, 5},
       "hid://notify-param",
       R"([{"id":16,"value":99},{"id":257,"value":5}])"},
      {0xC0, {0}, "hid://notify-param", "[]"},
      {0xC0, {20}, "hid://error", R"("malformed NOTIFY_PARAM payload")"},
      {0xC1, {12, 2}, "hid://preset-change", R"({"slot":12,"cause":2})"},
      {0xC2,
       {1, 0, 1, 2, 3, 4, 5, 6, 7, 8},
       "hid://bank-assign",
       R"({"current_bank":1,"assigns":[0,1,2,3,4,5,6,7,8]})"},
      {0xD2,
       {0xFF, 0x7F, 200, 0x80, 10, 250},
       "hid://telem-frame",
       R"({"lfo1":-1,"lfo2":127,"adsr":200,"env":-128,"lfo1_phase":10,"lfo2_phase":250})"},
      {0xD0, Bytes(58), "hid://error", R"("malformed viz STREAM_DATA payload")"},
      {0xD1, {}, "hid://unknown", "209"},
      {0x00, {}, "hid://unknown", "0"},
      {0x80, {}, "hid://unknown", "128"},
      {0xC3, {}, "hid://unknown", "195"},
      {0xFF, {}, "hid://unknown", "255"},
  };
  ASSERT_TRUE(hid.connect(std::nullopt));
  for (const auto& c : cases) {
    pedal.send_message(c.type, 0, c.payload);
    auto payload = events.take(c.event);
    ASSERT_TRUE(payload) << c.event;
    EXPECT_EQ(payload->dump(), c.json) << "TYPE " << int(c.type);
  }

  pedal.send_message(0xD0, 9, viz);
  auto frame = events.take("hid://viz-frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ((*frame)["viz_type"], 3);
  EXPECT_EQ((*frame)["engage_level"], 200);
  EXPECT_EQ((*frame)["color"], 0xF801);
  EXPECT_EQ((*frame)["rms"], 77);
  EXPECT_EQ((*frame)["state"], 0x85);
  ASSERT_EQ((*frame)["samples"].size(), 128u);
  EXPECT_EQ((*frame)["samples"][0], -128);
  EXPECT_EQ((*frame)["samples"][1], 127);
  EXPECT_EQ((*frame)["samples"][127], -1);
  // The keys are joined in iteration order, so this checks their order as well as their names.
  std::string keys;
  for (const auto& [key, value] : frame->items()) keys += key + " ";
  EXPECT_EQ(keys, "viz_type engage_level color rms state samples ");
}

// Payloads off the link are whole chunks, so these two lengths are only reachable by calling in directly.
TEST(EventForMessage, ShortBankAssignAndTelemetryPayloadsAreMalformed) {
  const struct {
    uint8_t type;
    size_t length;
    const char* text;
  } cases[] = {
      {0xC2, 9, "malformed NOTIFY_BANK_ASSIGN payload"},
      {0xD2, 5, "malformed telemetry STREAM_DATA payload"},
      {0xD0, 133, "malformed viz STREAM_DATA payload"},
  };
  // Each length is one byte below the minimum: one byte more, giving 10, 6 and 134, must be
  // accepted.
  for (const auto& c : cases) {
    const Event e = event_for_message(Message{c.type, 0, Bytes(c.length)});
    EXPECT_EQ(e.name, "hid://error");
    EXPECT_EQ(e.payload, c.text);
    EXPECT_NE(event_for_message(Message{c.type, 0, Bytes(c.length + 1)}).name, "hid://error");
  }
}

TEST_F(LinkFixture, GarbageIsReportedAndTheLinkGoesOn) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  // The three reports fail at different stages: the first and last in decode_frame, the orphan
  // chunk in the reassembler. Only a failed read ends the I/O loop, so the closing echo still
  // works.
  pedal.send_report(Bytes(63, 1));
  Bytes orphan(64, 0);
  orphan[0] = 0xD0;
  orphan[1] = 5;
  orphan[2] = 1;  // chunk 1 of 3
  orphan[4] = 3;
  pedal.send_report(orphan);
  Bytes zero_count(64, 0);
  zero_count[0] = 0x81;
  pedal.send_report(zero_count);
  const char* expected[] = {"bad frame: expected 64-byte report, got 63",
                            "reassembly: chunk 1 of TYPE 0xD0 SEQ 5 arrived without chunk 0",
                            "bad frame: CHUNK_CNT is 0"};
  for (const char* text : expected) {
    auto error = events.take("hid://error");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, text);
  }
  EXPECT_TRUE(echo({1}));
}

TEST_F(LinkFixture, EncodingErrorsReturnTheCodecText) {
  ASSERT_TRUE(hid.connect(std::nullopt));
  // The limit is 65535 chunks x 58 bytes = 3801030, so this is one byte too many. The SEQ is
  // reserved before encoding, which is why a refusal has to release it.
  const Bytes huge(kMaxPayload + 1);
  EXPECT_EQ(echo(huge).error(), "message payload of 3801031 bytes exceeds u16 chunk count");
  // The refused request took SEQ 0 and gave it back: when the numbers come round, 0 is free again.
  for (int i = 1; i <= 256; ++i) ASSERT_TRUE(echo({1})) << i;
  const auto received = pedal.received();
  ASSERT_EQ(received.size(), 256u);
  EXPECT_EQ(received.front().seq, 1);
  EXPECT_EQ(received.back().seq, 0);
}

TEST(LinkPacing, ManyThreadsShareOneLink) {
  testing::VirtualLink paced(sim::VirtualPedalOptions{});  // paced like USB full speed
  auto& hid = paced.hid;
  ASSERT_TRUE(hid.connect(std::nullopt));
  std::vector<std::future<void>> threads;
  for (int t = 0; t < 3; ++t) {
    threads.push_back(std::async(std::launch::async, [&, t] {
      for (int i = 0; i < 20; ++i) {
        // Sizes run from 1 to at most 290 bytes, one to five chunks. The fill values of the three
        // threads do not overlap (0-19, 50-69, 100-119), so an answer handed to the wrong request
        // would show.
        Bytes payload(1 + (t * 97 + i * 13) % 290, static_cast<uint8_t>(t * 50 + i));
        auto reply = hid.request(type::kEcho, payload, 3s);
        ASSERT_TRUE(reply) << reply.error();
        // Only the payload's own length is compared, because the reply is padded to whole chunks.
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), reply->begin()));
      }
    }));
  }
  for (auto& t : threads) t.get();
  // A request queues all its reports under one lock, so chunks of different messages do not mix;
  // mixing could show up here as reassembly errors.
  EXPECT_EQ(paced.events.count("hid://error"), 0u);
}

}  // namespace
}  // namespace vorlane::link
