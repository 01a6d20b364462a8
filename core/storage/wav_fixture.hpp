/*
 * Builds byte buffers in layers: small helpers append little-endian fields and tags, put_chunk
 * frames one body with its header and pad byte, and riff joins the chunks and fills in the outer
 * size. The fmt and LIST builders return pieces to hand to riff, and wav_file combines them into a
 * whole file. A test gets a malformed file by setting a Chunk's declared size or pad flag, or by
 * passing a body of the wrong length; nothing here checks that the result is valid.
 */
#pragma once
// Test-only: WAV files built chunk by chunk, including malformed ones.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::storage::fixture {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so the four bytes come out little-endian: 22050 (0x5622) becomes 22 56 00 00.
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}

inline void put_tag(Bytes& b, const std::string& tag) { b.insert(b.end(), tag.begin(), tag.end()); }

struct Chunk {
  std::string id;
  Bytes body;
  std::optional<std::uint32_t> declared_size = std::nullopt;  // what the header claims, when not the body size
  bool pad = true;                                            // the pad byte after an odd-sized body
};

inline void put_chunk(Bytes& b, const Chunk& c) {
  put_tag(b, c.id);
  // Only the header takes the declared size; the bytes written and the padding follow the real
  // body, so a 2-byte chunk can claim 0xFFFFFFFF.
  put32(b, c.declared_size.value_or(static_cast<std::uint32_t>(c.body.size())));
  b.insert(b.end(), c.body.begin(), c.body.end());
  if (c.pad && c.body.size() % 2 == 1) b.push_back(0);
}

inline Bytes riff(const std::vector<Chunk>& chunks) {
  Bytes b;
  put_tag(b, "RIFF");
  put32(b, 0);
  put_tag(b, "WAVE");
  for (const auto& c : chunks) put_chunk(b, c);
  // The size field leaves out the tag and itself, 8 bytes: a 48-byte file stores 40. It can only
  // be filled in once all chunks are appended.
  const auto size = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &size, 4);
  return b;
}

// The 16 bytes of a plain fmt chunk; the block size is bits / 8 * channels unless given.
inline Bytes fmt_body(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      std::optional<std::uint16_t> block = std::nullopt) {
  // The division comes first and drops the remainder: 24-bit stereo gives 6, 12-bit mono gives 1
  // and 4-bit gives 0.
  const std::uint16_t align = block.value_or(static_cast<std::uint16_t>(bits / 8 * channels));
  Bytes b;
  put16(b, format);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * align);
  put16(b, align);
  put16(b, bits);
  return b;
}

// The extensible form: 0xFFFE, then cbSize 22, valid bits, channel mask and the sub-format GUID, whose
// first two bytes are the real format code. `size` 18 stops after cbSize.
inline Bytes extensible_fmt_body(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                                 std::uint16_t sub_format, std::size_t size = 40) {
  Bytes b = fmt_body(0xFFFE, channels, rate, bits);
  put16(b, 22);
  put16(b, bits);
  put32(b, channels == 1 ? 0x4 : 0x3);
  put16(b, sub_format);
  const std::uint8_t guid_tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), guid_tail, guid_tail + 14);
  // 16 + 2 + 2 + 4 + 2 + 14 is already 40, so the default size changes nothing.
  b.resize(size);
  return b;
}

inline Bytes pcm16_bytes(const std::vector<std::int16_t>& samples) {
  Bytes b;
  for (const auto s : samples) put16(b, static_cast<std::uint16_t>(s));
  return b;
}

// Entries are framed like top-level chunks, so the pad byte of an odd entry counts in the LIST
// size.
inline Chunk info_list(const std::vector<Chunk>& entries) {
  Chunk list{"LIST", {}};
  put_tag(list.body, "INFO");
  for (const auto& e : entries) put_chunk(list.body, e);
  return list;
}

inline Bytes wav_file(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      const Bytes& data, std::optional<std::string> icmt = std::nullopt) {
  std::vector<Chunk> chunks{{"fmt ", fmt_body(format, channels, rate, bits)}, {"data", data}};
  if (icmt) chunks.push_back(info_list({{"ICMT", Bytes(icmt->begin(), icmt->end())}}));
  return riff(chunks);
}

inline Bytes pcm16_mono_wav(std::uint32_t rate, const std::vector<std::int16_t>& samples,
                            std::optional<std::string> icmt = std::nullopt) {
  return wav_file(1, 1, rate, 16, pcm16_bytes(samples), std::move(icmt));
}

inline Bytes float32_wav(std::uint16_t channels, std::uint32_t rate, const std::vector<float>& values) {
  Bytes data(values.size() * 4);
  std::memcpy(data.data(), values.data(), data.size());
  return wav_file(3, channels, rate, 32, data);
}

// A steady sine, rounded to 16 bits.
inline std::vector<std::int16_t> sine16(double hz, double rate, std::size_t n, double amplitude = 16000) {
  std::vector<std::int16_t> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The cast needs a rounded value that fits 16 bits, so the amplitude must not exceed 32767.
    out[i] = static_cast<std::int16_t>(
        std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  }
  return out;
}

}  // namespace vorlane::storage::fixture
