/*
 * Cuts a message into 64-byte reports and joins received ones again. Each report has a 6-byte
 * header (type, sequence number, chunk index and chunk count, the last two little-endian) and 58
 * payload bytes. On the way in, decode_frame checks one report and its Frame goes to
 * Reassembler::push, which relies on that check and collects chunks by type and sequence number
 * until the count is reached. The true payload length is not sent, so a joined message is a
 * multiple of 58 bytes, with the sender's zero padding at its end.
 */
#include "core/link/codec.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorlane::link {

namespace {

uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::string status_name(uint8_t code) {
  switch (code) {
    case status::kOk: return "Ok";
    case status::kBadArg: return "BadArg";
    case status::kCrcError: return "CrcError";
    case status::kBusy: return "Busy";
    case status::kStorageError: return "StorageError";
    case status::kUnsupported: return "Unsupported";
    default: return fmt::format("Unknown({})", code);
  }
}

Result<std::vector<Report>> encode_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload) {
  if (payload.size() > kMaxPayload) {
    return fail(fmt::format("message payload of {} bytes exceeds u16 chunk count", payload.size()));
  }
  // Rounds up, so 59 bytes give (59 + 57) / 58 = 2 reports; an empty payload still needs one to
  // carry its header.
  const size_t n = std::max<size_t>(1, (payload.size() + kChunkPayload - 1) / kChunkPayload);
  std::vector<Report> reports(n);
  for (size_t i = 0; i < n; ++i) {
    Report& r = reports[i];
    r.fill(0);
    r[0] = type;
    r[1] = seq;
    put_u16(&r[2], static_cast<uint16_t>(i));
    put_u16(&r[4], static_cast<uint16_t>(n));
    const size_t begin = std::min(i * kChunkPayload, payload.size());
    const size_t end = std::min(begin + kChunkPayload, payload.size());
    std::copy(payload.begin() + begin, payload.begin() + end, r.begin() + 6);
  }
  return reports;
}

Result<Frame> decode_frame(std::span<const uint8_t> bytes) {
  if (bytes.size() != kReportSize) {
    return fail(fmt::format("expected {}-byte report, got {}", kReportSize, bytes.size()));
  }
  Frame f;
  f.type = bytes[0];
  f.seq = bytes[1];
  f.chunk_idx = get_u16(&bytes[2]);
  f.chunk_cnt = get_u16(&bytes[4]);
  if (f.chunk_cnt == 0) return fail("CHUNK_CNT is 0");
  if (f.chunk_idx >= f.chunk_cnt) {
    return fail(fmt::format("CHUNK_IDX {} out of range (CHUNK_CNT {})", f.chunk_idx, f.chunk_cnt));
  }
  std::copy(bytes.begin() + 6, bytes.end(), f.payload.begin());
  return f;
}

// Counts capacity, not size, so room reserved for chunks that have not arrived is included.
size_t Reassembler::bytes_reserved() const {
  size_t n = 0;
  for (const auto& [key, p] : partials_) n += p.data.capacity();
  return n;
}

std::expected<std::optional<Message>, ReassemblyError> Reassembler::push(const Frame& frame) {
  const auto key = std::make_pair(frame.type, frame.seq);
  const auto broken = [&](std::string text) {
    return std::unexpected(ReassemblyError{frame.type, frame.seq, std::move(text)});
  };
  // Serves as a clock: the value stored in touched orders the partial messages by their last
  // chunk.
  ++pushes_;
  if (frame.chunk_cnt == 1) {
    // A complete message makes an unfinished one with the same key obsolete; its later chunks will
    // then fail for want of chunk 0.
    partials_.erase(key);
    return Message{frame.type, frame.seq, Bytes(frame.payload.begin(), frame.payload.end())};
  }
  auto it = partials_.find(key);
  if (it == partials_.end()) {
    if (frame.chunk_idx != 0) {
      return broken(fmt::format("chunk {} of TYPE 0x{:02X} SEQ {} arrived without chunk 0", frame.chunk_idx, frame.type,
                                frame.seq));
    }
    std::optional<ReassemblyError> dropped;
    if (partials_.size() >= kMaxPartials) {
      const auto stale = std::ranges::min_element(partials_, {}, [](const auto& kv) { return kv.second.touched; });
      // Copies the key, because erasing the entry below destroys the original.
      const auto [type, seq] = stale->first;
      dropped = ReassemblyError{type, seq,
                                fmt::format("TYPE 0x{:02X} SEQ {}: dropped after {} of {} chunks, for a newer "
                                            "message past {} in flight",
                                            type, seq, stale->second.next, stale->second.count, kMaxPartials)};
      partials_.erase(stale);
    }
    Partial p{frame.chunk_cnt, 1, {}, pushes_};
    // The count is the device's claim, so the reservation is capped: 65535 claimed chunks still
    // reserve only 565 * 58 = 32770 bytes.
    p.data.reserve(kChunkPayload * std::min<size_t>(frame.chunk_cnt, kReserveChunks));
    p.data.insert(p.data.end(), frame.payload.begin(), frame.payload.end());
    partials_.emplace(key, std::move(p));
    // The error concerns the dropped message only. The new one is already stored and goes on with
    // its chunk 1.
    if (dropped) return std::unexpected(std::move(*dropped));
    return std::nullopt;
  }
  Partial& p = it->second;
  if (p.count != frame.chunk_cnt) {
    // Saved before the erase, which leaves p dangling.
    const auto stored = p.count;
    partials_.erase(it);
    return broken(fmt::format("TYPE 0x{:02X} SEQ {}: CHUNK_CNT changed {} -> {}", frame.type, frame.seq, stored,
                              frame.chunk_cnt));
  }
  // Chunks must come strictly in order. A repeated chunk or a fresh chunk 0 also ends the message,
  // and that chunk 0 does not start a new one.
  if (p.next != frame.chunk_idx) {
    const auto expected = p.next;
    partials_.erase(it);
    return broken(fmt::format("TYPE 0x{:02X} SEQ {}: expected chunk {}, got {}", frame.type, frame.seq, expected,
                              frame.chunk_idx));
  }
  p.data.insert(p.data.end(), frame.payload.begin(), frame.payload.end());
  p.touched = pushes_;
  if (++p.next < p.count) return std::nullopt;
  Message done{frame.type, frame.seq, std::move(p.data)};
  partials_.erase(it);
  return done;
}

}  // namespace vorlane::link
