#include "core/storage/wav.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorlane::storage {

// Samples and header fields are copied between file and memory as they are.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFmtFields = 16;
constexpr std::size_t kFmtExtensible = 40;
constexpr std::size_t kSubFormatAt = 24;

// Does not check bounds: the caller must know that at + 1, or at + 3 for le32, lies inside the
// buffer.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool tag_is(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Each byte is one ISO 8859-1 character; the text is kept as UTF-8.
std::string latin1_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::uint8_t c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Characters from 0x80 up take two bytes: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// One chunk (or LIST entry) of a walk: its identifier position, body and the part of the body present.
struct ChunkView {
  std::size_t header;
  std::size_t body;
  std::uint32_t size;
  std::size_t avail;
};

// Calls visit(ChunkView) for each chunk whose body starts at or before `end`. The next header follows the
// declared size plus a pad byte after an odd size, so a truncated chunk ends the walk.
template <class Visit>
void walk_chunks(std::span<const std::uint8_t> b, std::size_t from, std::size_t end, Visit&& visit) {
  std::size_t p = from;
  // p can lie beyond end after a truncated chunk. Testing p <= end first keeps the unsigned
  // subtraction from wrapping.
  while (p <= end && end - p >= kChunkHeader) {
    ChunkView c{p, p + kChunkHeader, le32(b, p + 4), 0};
    c.avail = std::min<std::size_t>(c.size, end - c.body);
    if (!visit(c)) return;
    // With a body at 20 and a size of 5, the next header is at 20 + 5 + 1 = 26.
    p = c.body + c.size + (c.size & 1u);
  }
}

struct FmtFields {
  std::uint16_t format, channels, block_align, bits;
  std::uint32_t sample_rate;
};

}  // namespace

bool is_pcm16_mono(const WavInfo& info) { return info.format == kFormatPcm && info.bits == 16 && info.channels == 1; }

Result<WavInfo> parse_wav(std::span<const std::uint8_t> b) {
  if (b.size() < 12 || !tag_is(b, 0, "RIFF") || !tag_is(b, 8, "WAVE")) return fail("not a RIFF/WAVE file");

  WavInfo info;
  std::optional<FmtFields> fmt;
  bool have_data = false;
  std::string error;
  walk_chunks(b, 12, b.size(), [&](const ChunkView& c) {
    if (tag_is(b, c.header, "fmt ")) {
      // A short declared size is read as 16 bytes anyway when the buffer holds them.
      if (b.size() - c.body < kFmtFields) {
        error = "fmt chunk too short";
        return false;
      }
      FmtFields f{le16(b, c.body), le16(b, c.body + 2), le16(b, c.body + 12), le16(b, c.body + 14),
                  le32(b, c.body + 4)};
      if (c.avail >= kFmtExtensible && f.format == kFormatExtensible) {
        f.format = le16(b, c.body + kSubFormatAt);
      }
      fmt = f;
    } else if (tag_is(b, c.header, "data")) {
      info.data_offset = c.body;
      info.data_len = c.avail;
      have_data = true;
    } else if (tag_is(b, c.header, "LIST") && c.avail >= 4 && tag_is(b, c.body, "INFO")) {
      walk_chunks(b, c.body + 4, c.body + c.avail, [&](const ChunkView& e) {
        if (tag_is(b, e.header, "ICMT")) {
          const auto present = b.subspan(e.body, e.avail);
          const auto zero = std::find(present.begin(), present.end(), std::uint8_t{0});
          info.icmt = latin1_to_utf8({present.begin(), zero});
        }
        return true;
      });
    }
    return true;
  });
  if (!error.empty()) return fail(error);

  if (!fmt) return fail("no fmt chunk");
  if (!have_data) return fail("no data chunk");
  if (fmt->channels == 0 || fmt->bits == 0) return fail("bad fmt (ch/bits = 0)");
  // A rate no recording has (0 Hz, 4 GHz) would have the conversions stretch a few frames over a whole slot.
  if (fmt->sample_rate < kMinSampleRate || fmt->sample_rate > kMaxSampleRate) {
    return fail(fmt::format("bad fmt (sample rate = {} Hz, outside {}–{} Hz)", fmt->sample_rate, kMinSampleRate,
                            kMaxSampleRate));
  }
  std::size_t block = fmt->block_align;
  if (block == 0) block = std::size_t{fmt->bits / 8u} * fmt->channels;
  if (block == 0) return fail("bad fmt (block align = 0)");

  info.frames = info.data_len / block;
  info.sample_rate = fmt->sample_rate;
  info.format = fmt->format;
  info.channels = fmt->channels;
  info.bits = fmt->bits;
  return info;
}

namespace {

template <class Sample>
void mix_to_mono(std::span<const std::uint8_t> data, unsigned channels, unsigned width, Sample&& sample,
                 std::vector<float>& out) {
  const std::size_t frame = std::size_t{width} * channels;
  const std::uint8_t* p = data.data();
  if (channels == 1) {
    for (float& y : out) {
      y = sample(p);
      p += frame;
    }
    return;
  }
  // Dividing by a power of two is multiplying by its inverse, to the last bit, and a multiplication is far faster.
  const auto divisor = static_cast<float>(channels);
  // Zero marks a channel count that is not a power of two: 2 channels multiply by 0.5, while 3 are
  // divided.
  const float inverse = std::has_single_bit(channels) ? 1.0f / divisor : 0.0f;
  for (float& y : out) {
    float sum = sample(p);
    for (unsigned c = 1; c < channels; ++c) sum += sample(p + std::size_t{c} * width);
    y = inverse != 0.0f ? sum * inverse : sum / divisor;
    p += frame;
  }
}

std::int32_t read_s24(const std::uint8_t* p) {
  const std::uint32_t u = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
  // Shifting up and back down copies the sign bit into the top byte: FF FF FF becomes 0xFFFFFF00
  // and then -1.
  return static_cast<std::int32_t>(u << 8) >> 8;
}

template <class T>
T read_le(const std::uint8_t* p) {
  T v;
  // Samples may start at any address, so they are copied out and not read through a cast pointer.
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

Result<std::vector<float>> decode_mono_f32(std::span<const std::uint8_t> bytes, const WavInfo& info) {
  const bool pcm =
      info.format == kFormatPcm && (info.bits == 8 || info.bits == 16 || info.bits == 24 || info.bits == 32);
  const bool flt = info.format == kFormatFloat && (info.bits == 32 || info.bits == 64);
  if (!pcm && !flt) return fail(fmt::format("unsupported format (format={}, {}-bit)", info.format, info.bits));
  if (info.channels == 0) return std::vector<float>{};

  // The description may come from elsewhere: never trust it to lie inside this buffer.
  const std::size_t start = std::min(info.data_offset, bytes.size());
  const auto data = bytes.subspan(start, std::min(info.data_len, bytes.size() - start));
  const unsigned width = info.bits / 8u;
  // Rounding down keeps the reads inside data. Neither factor of the divisor can be zero: the
  // accepted depths start at 8 bits, and zero channels returned earlier.
  std::vector<float> out(data.size() / (std::size_t{width} * info.channels));

  const auto mix = [&](auto&& sample) { mix_to_mono(data, info.channels, width, sample, out); };
  if (flt) {
    if (info.bits == 32) {
      mix([](const std::uint8_t* p) { return read_le<float>(p); });
    } else {
      mix([](const std::uint8_t* p) { return static_cast<float>(read_le<double>(p)); });
    }
    return out;
  }
  switch (info.bits) {
    // 8-bit samples are unsigned with silence at 128, so 0 gives -1.0 and 255 gives 0.9921875. The
    // wider ones are signed, and their lowest value also maps to -1.0.
    case 8: mix([](const std::uint8_t* p) { return static_cast<float>(int{*p} - 128) / 128.0f; }); break;
    case 16: mix([](const std::uint8_t* p) { return static_cast<float>(read_le<std::int16_t>(p)) / 32768.0f; }); break;
    case 24: mix([](const std::uint8_t* p) { return static_cast<float>(read_s24(p)) / 8388608.0f; }); break;
    default: mix([](const std::uint8_t* p) { return static_cast<float>(read_le<std::int32_t>(p)) / 2147483648.0f; });
  }
  return out;
}

std::vector<std::uint8_t> encode_wav16_mono_icmt(std::uint32_t sample_rate, std::span<const std::int16_t> samples,
                                                 std::optional<std::string_view> comment) {
  // The RIFF fields are 32 bits wide; larger inputs wrap as they would in the file.
  const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
  const auto comment_size = static_cast<std::uint32_t>(comment ? comment->size() : 0);
  // The RIFF size leaves out its own 8-byte header, hence 36 and not 44. A comment adds 20 bytes
  // besides its text: 8 for the LIST header, 4 for INFO and 8 for the ICMT header.
  std::uint32_t riff_size = 36 + data_size;
  if (comment) riff_size += comment_size + 20;

  std::vector<std::uint8_t> out(44 + samples.size() * 2 + (comment ? 20 + comment->size() : 0));
  std::uint8_t* p = out.data();
  const auto bytes = [&](const void* from, std::size_t n) {
    // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0) std::memcpy(p, from, n);
    p += n;
  };
  const auto tag = [&](const char(&t)[5]) { bytes(t, 4); };
  const auto u16 = [&](std::uint16_t v) { bytes(&v, 2); };
  const auto u32 = [&](std::uint32_t v) { bytes(&v, 4); };

  tag("RIFF");
  u32(riff_size);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(kFormatPcm);
  u16(1);
  u32(sample_rate);
  u32(sample_rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data_size);
  bytes(samples.data(), samples.size() * 2);
  // An empty comment still writes the LIST chunk; only an absent one leaves it out. Coming after
  // the samples, it keeps them at offset 44 either way.
  if (comment) {
    tag("LIST");
    u32(comment_size + 12);
    tag("INFO");
    tag("ICMT");
    u32(comment_size);
    bytes(comment->data(), comment->size());
  }
  return out;
}

}  // namespace vorlane::storage
