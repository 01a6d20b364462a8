/*
 * Checks both directions of the report framing and the limits on the memory of unfinished
 * messages. The encoding and decoding tests compare bytes and error texts, and one test sends a
 * payload through encode_message, decode_frame and Reassembler::push in turn. The reassembly tests
 * mostly build frames directly, which lets them send gaps, changed counts and endless unfinished
 * messages that encode_message would not produce. Each scripted case gets its own Reassembler,
 * since the outcome of a push depends on the pushes before it.
 */
#include "core/link/codec.hpp"

#include <gtest/gtest.h>

#include <numeric>

namespace vorlane::link {
namespace {

// Starts at 1, so a short payload cannot be mistaken for zero padding; the values wrap round after
// 255.
Bytes counting(size_t n) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), uint8_t{1});
  return b;
}

Frame frame(uint8_t type, uint8_t seq, uint16_t idx, uint16_t cnt, uint8_t fill = 0) {
  Frame f{type, seq, idx, cnt, {}};
  f.payload.fill(fill);
  return f;
}

// The lengths sit on the borders: 58 bytes fill one report and 59 need two, 290 is exactly 5 * 58,
// and 32770 is exactly 565 * 58.
TEST(Codec, EncodesReportCountsAndPadding) {
  const struct {
    size_t length;
    size_t reports;
  } cases[] = {{0, 1}, {1, 1}, {58, 1}, {59, 2}, {290, 5}, {32770, 565}, {kMaxPayload, 65535}};
  for (const auto& c : cases) {
    const Bytes payload = counting(c.length);
    auto reports = encode_message(0x11, 9, payload);
    ASSERT_TRUE(reports) << c.length;
    ASSERT_EQ(reports->size(), c.reports) << c.length;
    Bytes joined;
    for (size_t i = 0; i < reports->size(); ++i) {
      const Report& r = (*reports)[i];
      // TYPE, SEQ, CHUNK_IDX (LE), CHUNK_CNT (LE)
      EXPECT_EQ(r[0], 0x11);
      EXPECT_EQ(r[1], 9);
      EXPECT_EQ(r[2] | r[3] << 8, static_cast<int>(i));
      EXPECT_EQ(r[4] | r[5] << 8, static_cast<int>(c.reports));
      joined.insert(joined.end(), r.begin() + 6, r.end());
    }
    Bytes expected = payload;
    // The joined reports are the payload padded with zeros to a whole number of chunks, for
    // example 59 bytes padded to 116.
    expected.resize(58 * c.reports, 0);
    EXPECT_EQ(joined, expected) << c.length;
  }
}

TEST(Codec, EmptyPayloadIsOneReportOfZeros) {
  auto reports = encode_message(0x01, 3, {});
  ASSERT_TRUE(reports);
  Report expected{};
  expected[0] = 0x01;
  expected[1] = 3;
  // Only the low byte of the chunk count is set; the index and the payload stay zero.
  expected[4] = 1;
  EXPECT_EQ(reports->at(0), expected);
}

TEST(Codec, RefusesPayloadBeyondU16ChunkCount) {
  // 65535 * 58 is 3801030, so this is the first length that the 16-bit chunk count cannot express.
  const Bytes payload(kMaxPayload + 1);
  auto reports = encode_message(0x01, 0, payload);
  ASSERT_FALSE(reports);
  EXPECT_EQ(reports.error(), "message payload of 3801031 bytes exceeds u16 chunk count");
}

TEST(Codec, DecodesOrRefusesOneRead) {
  // Both numbers are stored low byte first. The 0x0100 case would be reported as index 1 of 1 if
  // the bytes were read in the other order.
  auto report = [](uint16_t idx, uint16_t cnt) {
    Bytes r(64, 0xAB);
    r[0] = 0x91;
    r[1] = 4;
    r[2] = idx & 0xFF;
    r[3] = idx >> 8;
    r[4] = cnt & 0xFF;
    r[5] = cnt >> 8;
    return r;
  };
  const struct {
    Bytes bytes;
    std::string error;
  } cases[] = {
      {Bytes(63), "expected 64-byte report, got 63"},
      {Bytes(65), "expected 64-byte report, got 65"},
      {report(0, 0), "CHUNK_CNT is 0"},
      {report(3, 3), "CHUNK_IDX 3 out of range (CHUNK_CNT 3)"},
      {report(0x0100, 0x0100), "CHUNK_IDX 256 out of range (CHUNK_CNT 256)"},
      {report(2, 3), ""},
  };
  for (const auto& c : cases) {
    auto f = decode_frame(c.bytes);
    if (c.error.empty()) {
      ASSERT_TRUE(f);
      EXPECT_EQ(f->type, 0x91);
      EXPECT_EQ(f->seq, 4);
      EXPECT_EQ(f->chunk_idx, 2);
      EXPECT_EQ(f->chunk_cnt, 3);
      // The last payload byte is byte 63 of the report, after the 6-byte header.
      EXPECT_EQ(f->payload[57], 0xAB);
    } else {
      ASSERT_FALSE(f);
      EXPECT_EQ(f.error(), c.error);
    }
  }
}

TEST(Codec, RoundTripsThroughReassembly) {
  const Bytes payload = counting(200);
  auto reports = encode_message(0xD0, 5, payload);
  ASSERT_TRUE(reports);
  Reassembler r;
  std::optional<Message> done;
  for (const Report& report : *reports) {
    auto f = decode_frame(report);
    ASSERT_TRUE(f);
    auto pushed = r.push(*f);
    ASSERT_TRUE(pushed);
    // Checked before the assignment, so a message that completed ahead of the last report would
    // fail the test.
    ASSERT_FALSE(done);
    done = *pushed;
  }
  ASSERT_TRUE(done);
  // 200 bytes travel in four chunks, so 232 come back, and only the first 200 can be compared with
  // the payload.
  EXPECT_EQ(done->payload.size(), 4 * 58u);
  EXPECT_TRUE(std::equal(payload.begin(), payload.end(), done->payload.begin()));
  EXPECT_EQ(r.partial_count(), 0u);
}

// One push and what it must give, written as text so that a whole exchange fits in a table.
struct Step {
  Frame frame;
  std::string outcome;  // "" nothing yet, "message N" complete with N bytes, else the error text
};

// The steps share one Reassembler and run in order, as each outcome depends on what the earlier
// frames left behind.
void run_steps(const std::vector<Step>& steps, Reassembler& r) {
  for (size_t i = 0; i < steps.size(); ++i) {
    auto got = r.push(steps[i].frame);
    // Tells three results apart: an error, a complete message, and an empty optional while chunks
    // are still awaited.
    std::string outcome = !got ? got.error().text : *got ? "message " + std::to_string((*got)->payload.size()) : "";
    EXPECT_EQ(outcome, steps[i].outcome) << "step " << i;
  }
}

// After most errors a further chunk of the same message is sent, and the "arrived without chunk 0"
// answer proves that the partial is gone. Completed payloads are whole chunks: 3 * 58 = 174 and 2
// * 58 = 116.
TEST(Codec, ReassemblyRules) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    size_t partials_left;
  } cases[] = {
      {"three in order",
       {{frame(0xD0, 5, 0, 3), ""}, {frame(0xD0, 5, 1, 3), ""}, {frame(0xD0, 5, 2, 3), "message 174"}},
       0},
      {"missing first chunk", {{frame(0xD0, 5, 1, 3), "chunk 1 of TYPE 0xD0 SEQ 5 arrived without chunk 0"}}, 0},
      {"gap drops the entry",
       {{frame(0xD0, 5, 0, 3), ""},
        {frame(0xD0, 5, 2, 3), "TYPE 0xD0 SEQ 5: expected chunk 1, got 2"},
        {frame(0xD0, 5, 1, 3), "chunk 1 of TYPE 0xD0 SEQ 5 arrived without chunk 0"}},
       0},
      {"restart on chunk 0 fails and is discarded",
       {{frame(0xD0, 7, 0, 3), ""},
        {frame(0xD0, 7, 1, 3), ""},
        {frame(0xD0, 7, 0, 3), "TYPE 0xD0 SEQ 7: expected chunk 2, got 0"},
        {frame(0xD0, 7, 1, 3), "chunk 1 of TYPE 0xD0 SEQ 7 arrived without chunk 0"}},
       0},
      {"count changed",
       {{frame(0xD0, 5, 0, 3), ""}, {frame(0xD0, 5, 1, 4), "TYPE 0xD0 SEQ 5: CHUNK_CNT changed 3 -> 4"}},
       0},
      {"single chunk replaces a partial silently",
       {{frame(0x91, 3, 0, 2), ""},
        {frame(0x91, 3, 0, 1), "message 58"},
        {frame(0x91, 3, 1, 2), "chunk 1 of TYPE 0x91 SEQ 3 arrived without chunk 0"}},
       0},
      {"interleaved keys complete independently",
       {{frame(0x91, 3, 0, 2), ""},
        {frame(0xD0, 3, 0, 2), ""},
        {frame(0x91, 3, 1, 2), "message 116"},
        {frame(0xD0, 3, 1, 2), "message 116"}},
       0},
      {"stalled message stays", {{frame(0xBF, 1, 0, 565), ""}, {frame(0xBF, 1, 1, 565), ""}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reassembler r;
    run_steps(c.steps, r);
    EXPECT_EQ(r.partial_count(), c.partials_left);
  }
}

// A device that starts messages it never finishes, or claims chunk counts no real message has, must not make
// the host hold their memory.
TEST(Codec, ReassemblyMemoryIsBounded) {
  constexpr size_t kCapture = 565 * kChunkPayload;
  Reassembler r;
  // A single frame claims 65535 chunks, about 3.8 MB, yet may reserve no more than one capture.
  ASSERT_TRUE(r.push(frame(0xBF, 1, 0, 65535)));
  EXPECT_LE(r.bytes_reserved(), kCapture);

  // 200 unfinished messages of 65,535 claimed chunks each: only the latest 16 are kept.
  size_t dropped = 0;
  for (int i = 0; i < 200; ++i) {
    // The sequence number differs in every round, so each frame starts a new message instead of
    // clashing with an earlier one.
    auto pushed = r.push(frame(static_cast<uint8_t>(0xC0 + i / 64), static_cast<uint8_t>(i), 0, 65535));
    // A push that evicts an older message returns that message's error, so counting failures
    // counts evictions.
    dropped += !pushed;
  }
  EXPECT_EQ(r.partial_count(), Reassembler::kMaxPartials);
  // 201 messages were started, counting the one before the loop, and 16 remain, so 185 were
  // dropped.
  EXPECT_EQ(dropped, 201 - Reassembler::kMaxPartials);
  EXPECT_LE(r.bytes_reserved(), Reassembler::kMaxPartials * kCapture);

  // A message longer than any the pedal sends still arrives whole: it grows with its chunks.
  Reassembler long_one;
  for (uint16_t i = 0; i < 999; ++i) {
    auto pushed = long_one.push(frame(0xD3, 1, i, 1000));
    ASSERT_TRUE(pushed && !*pushed) << i;
  }
  auto done = long_one.push(frame(0xD3, 1, 999, 1000));
  ASSERT_TRUE(done && *done);
  EXPECT_EQ((*done)->payload.size(), 1000 * kChunkPayload);
}

TEST(Codec, PastSixteenInFlightTheLeastRecentlyExtendedIsDropped) {
  Reassembler r;
  for (uint8_t seq = 0; seq < Reassembler::kMaxPartials; ++seq) ASSERT_TRUE(r.push(frame(0xD0, seq, 0, 3)));
  // Sequence 0 was last touched by the 17th push and sequence 1 by the second, which makes
  // sequence 1 the stalest.
  ASSERT_TRUE(r.push(frame(0xD0, 0, 1, 3)));  // the first started, but extended since

  auto pushed = r.push(frame(0xBF, 7, 0, 565));
  // The push reports the victim, not the frame it was given; that frame is accepted, as its next
  // chunk shows below.
  ASSERT_FALSE(pushed);
  EXPECT_EQ(pushed.error().type, 0xD0);
  EXPECT_EQ(pushed.error().seq, 1);
  EXPECT_EQ(pushed.error().text, "TYPE 0xD0 SEQ 1: dropped after 1 of 3 chunks, for a newer message past 16 in flight");
  EXPECT_EQ(r.partial_count(), Reassembler::kMaxPartials);

  // The newcomer and the others go on; the dropped one is gone.
  EXPECT_TRUE(r.push(frame(0xBF, 7, 1, 565)));
  // The last of three chunks completes sequence 0, so the eviction left its collected data intact.
  auto done = r.push(frame(0xD0, 0, 2, 3));
  ASSERT_TRUE(done && *done);
  EXPECT_EQ(r.push(frame(0xD0, 1, 1, 3)).error().text, "chunk 1 of TYPE 0xD0 SEQ 1 arrived without chunk 0");
}

// With a gap, unlike an eviction, the error carries the type and sequence number of the pushed
// frame itself.
TEST(Codec, ReassemblyErrorsNameTheFramesMessage) {
  Reassembler r;
  ASSERT_TRUE(r.push(frame(0xBF, 3, 0, 565)));
  auto gap = r.push(frame(0xBF, 3, 5, 565));
  ASSERT_FALSE(gap);
  EXPECT_EQ(gap.error().type, 0xBF);
  EXPECT_EQ(gap.error().seq, 3);
  EXPECT_EQ(gap.error().text, "TYPE 0xBF SEQ 3: expected chunk 1, got 5");
}

// Codes past the last known one fall back to a text with the decimal number.
TEST(Codec, StatusNames) {
  const std::pair<uint8_t, const char*> cases[] = {{0, "Ok"},         {1, "BadArg"},        {2, "CrcError"},
                                                   {3, "Busy"},       {4, "StorageError"},  {5, "Unsupported"},
                                                   {9, "Unknown(9)"}, {255, "Unknown(255)"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(status_name(code), name);
}

}  // namespace
}  // namespace vorlane::link
