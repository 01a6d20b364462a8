/*
 * Builds WAV files in memory, runs them through parse_wav, decode_mono_f32 and
 * encode_wav16_mono_icmt, and compares the outcome with values worked out by hand. The decoder
 * gets the whole file along with the parsed WavInfo, because the data offset counts from the start
 * of the file. In the tables, ASSERT checks whether a result exists before it is dereferenced, and
 * EXPECT checks the values, so several mismatches can show in one run. A failed ASSERT ends its
 * test and leaves the later rows unchecked.
 */
#include "core/storage/wav.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "core/storage/wav_fixture.hpp"

namespace vorlane::storage {
namespace {

using namespace fixture;

Bytes text_bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The last two rows pass the RIFF/WAVE check and fail later, for want of a chunk: a chunk header
// takes 8 bytes, and after the first 12 they have 0 and 7 left.
TEST(ParseWav, RefusesWhatIsNotRiffWave) {
  const struct {
    const char* name;
    Bytes bytes;
    std::string error;
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"11 bytes", text_bytes("RIFF\0\0\0\0WAV"), "not a RIFF/WAVE file"},
      {"RIFX", text_bytes(std::string("RIFX\0\0\0\0WAVE", 12)), "not a RIFF/WAVE file"},
      {"not WAVE", text_bytes(std::string("RIFF\0\0\0\0AVI ", 12)), "not a RIFF/WAVE file"},
      {"12 bytes, no chunk", text_bytes(std::string("RIFF\0\0\0\0WAVE", 12)), "no fmt chunk"},
      {"19 bytes, no whole header", text_bytes(std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0", 19)), "no fmt chunk"},
  };
  for (const auto& c : cases) {
    const auto info = parse_wav(c.bytes);
    ASSERT_FALSE(info) << c.name;
    EXPECT_EQ(info.error(), c.error) << c.name;
  }
}

// What parse_wav should report, apart from the comment. The rows fill it by position, so the order
// of the fields matters: the three sizes, the rate, then format, channels and bits.
struct Shape {
  std::size_t data_offset, data_len, frames;
  std::uint32_t rate;
  std::uint16_t format, channels, bits;
};

// Offsets add up from a 12-byte RIFF header and 8 bytes per chunk header: a 16-byte fmt puts the
// samples at 12 + 8 + 16 + 8 = 44, a 40-byte one at 68, and data placed first at 20. A padded
// 3-byte chunk in front adds 8 + 3 + 1 = 12, hence 56.
TEST(ParseWav, WalksChunks) {
  const Bytes four_frames = pcm16_bytes({1, 2, 3, 4});
  // Cutting the body to 14 bytes removes the bits field, so the data header follows at 34 and the
  // samples at 42.
  Bytes fmt14 = fmt_body(1, 1, 8000, 16);
  fmt14.resize(14);
  // In the row without a pad byte, the walk looks for a header at 24 while "fmt " sits at 23. It
  // then reads a size of 0x01000000, which leads past the end. Frames are whole blocks: 3 bytes in
  // blocks of 2 give 1. With block size 0 the block is derived, 16 / 8 * 2 = 4 for stereo, but 4 /
  // 8 gives 0 for 4-bit samples, which is refused.
  const struct {
    const char* name;
    Bytes bytes;
    std::variant<Shape, std::string> want;
  } cases[] = {
      {"plain", riff({{"fmt ", fmt_body(1, 1, 48000, 16)}, {"data", four_frames}}), Shape{44, 8, 4, 48000, 1, 1, 16}},
      {"data before fmt", riff({{"data", four_frames}, {"fmt ", fmt_body(1, 1, 48000, 16)}}),
       Shape{20, 8, 4, 48000, 1, 1, 16}},
      {"data declares more than present", riff({{"fmt ", fmt_body(1, 1, 48000, 16)}, {"data", four_frames, 1000}}),
       Shape{44, 8, 4, 48000, 1, 1, 16}},
      {"odd data size counts whole frames only", riff({{"fmt ", fmt_body(1, 1, 22050, 16)}, {"data", {1, 2, 3}}}),
       Shape{44, 3, 1, 22050, 1, 1, 16}},
      {"odd chunk with pad byte",
       riff({{"junk", {7, 7, 7}}, {"fmt ", fmt_body(1, 1, 24000, 16)}, {"data", four_frames}}),
       Shape{56, 8, 4, 24000, 1, 1, 16}},
      {"odd chunk without pad byte: next header one byte late",
       riff({{"junk", {7, 7, 7}, std::nullopt, false}, {"fmt ", fmt_body(1, 1, 24000, 16)}, {"data", four_frames}}),
       std::string("no fmt chunk")},
      // The declared 14 bytes are read as 16: "bits" comes from the next header's "da".
      {"short fmt read as 16 bytes", riff({{"fmt ", fmt14}, {"data", four_frames}}),
       Shape{42, 8, 4, 8000, 1, 1, 0x6164}},
      {"fmt at the end with fewer than 16 bytes", riff({{"data", four_frames}, {"fmt ", {1, 0, 1, 0}}}),
       std::string("fmt chunk too short")},
      {"stereo with block size 0", riff({{"fmt ", fmt_body(1, 2, 44100, 16, 0)}, {"data", four_frames}}),
       Shape{44, 8, 2, 44100, 1, 2, 16}},
      {"frames follow the file's block size", riff({{"fmt ", fmt_body(1, 1, 44100, 16, 8)}, {"data", four_frames}}),
       Shape{44, 8, 1, 44100, 1, 1, 16}},
      {"extensible with PCM sub-format", riff({{"fmt ", extensible_fmt_body(2, 96000, 24, 1)}, {"data", four_frames}}),
       Shape{68, 8, 1, 96000, 1, 2, 24}},
      {"extensible with float sub-format",
       riff({{"fmt ", extensible_fmt_body(1, 48000, 32, 3)}, {"data", four_frames}}), Shape{68, 8, 2, 48000, 3, 1, 32}},
      {"extensible fmt of 18 bytes keeps 0xFFFE",
       riff({{"fmt ", extensible_fmt_body(1, 48000, 16, 1, 18)}, {"data", four_frames}}),
       Shape{46, 8, 4, 48000, 0xFFFE, 1, 16}},
      {"later fmt and data replace earlier",
       riff({{"fmt ", fmt_body(3, 2, 8000, 32)}, {"data", {1, 2}}, {"fmt ", fmt_body(1, 1, 16000, 8)}, {"data", {9}}}),
       Shape{78, 1, 1, 16000, 1, 1, 8}},
      {"no data", riff({{"fmt ", fmt_body(1, 1, 48000, 16)}}), std::string("no data chunk")},
      {"no fmt", riff({{"data", four_frames}}), std::string("no fmt chunk")},
      {"no channels", riff({{"fmt ", fmt_body(1, 0, 48000, 16)}, {"data", four_frames}}),
       std::string("bad fmt (ch/bits = 0)")},
      {"no bits", riff({{"fmt ", fmt_body(1, 1, 48000, 0)}, {"data", four_frames}}),
       std::string("bad fmt (ch/bits = 0)")},
      {"rate 0", riff({{"fmt ", fmt_body(1, 1, 0, 16)}, {"data", four_frames}}),
       std::string("bad fmt (sample rate = 0 Hz, outside 1000–768000 Hz)")},
      {"rate below a recording's", riff({{"fmt ", fmt_body(1, 1, 999, 16)}, {"data", four_frames}}),
       std::string("bad fmt (sample rate = 999 Hz, outside 1000–768000 Hz)")},
      {"lowest rate", riff({{"fmt ", fmt_body(1, 1, 1000, 16)}, {"data", four_frames}}),
       Shape{44, 8, 4, 1000, 1, 1, 16}},
      {"highest rate", riff({{"fmt ", fmt_body(1, 1, 768000, 16)}, {"data", four_frames}}),
       Shape{44, 8, 4, 768000, 1, 1, 16}},
      {"rate above a recording's", riff({{"fmt ", fmt_body(1, 1, 4294967295u, 16)}, {"data", four_frames}}),
       std::string("bad fmt (sample rate = 4294967295 Hz, outside 1000–768000 Hz)")},
      {"4-bit without block size", riff({{"fmt ", fmt_body(1, 1, 48000, 4, 0)}, {"data", four_frames}}),
       std::string("bad fmt (block align = 0)")},
      {"chunk size near 4 GiB ends the walk",
       riff({{"fmt ", fmt_body(1, 1, 48000, 16)}, {"junk", {1, 2}, 0xFFFFFFFF}, {"data", four_frames}}),
       std::string("no data chunk")},
  };
  for (const auto& c : cases) {
    // Adds the row's name to any failure below, so the checks need not repeat it.
    SCOPED_TRACE(c.name);
    const auto info = parse_wav(c.bytes);
    if (const auto* error = std::get_if<std::string>(&c.want)) {
      ASSERT_FALSE(info);
      EXPECT_EQ(info.error(), *error);
      // A row that expects an error holds no Shape, and std::get would throw on it.
      continue;
    }
    ASSERT_TRUE(info) << info.error();
    const auto& want = std::get<Shape>(c.want);
    EXPECT_EQ(info->data_offset, want.data_offset);
    EXPECT_EQ(info->data_len, want.data_len);
    EXPECT_EQ(info->frames, want.frames);
    EXPECT_EQ(info->sample_rate, want.rate);
    EXPECT_EQ(info->format, want.format);
    EXPECT_EQ(info->channels, want.channels);
    EXPECT_EQ(info->bits, want.bits);
    // No row has a LIST chunk, so a comment here would come from misread bytes.
    EXPECT_FALSE(info->icmt);
  }
}

TEST(ParseWav, ReadsTheIcmtComment) {
  const Chunk fmt{"fmt ", fmt_body(1, 1, 48000, 16)};
  const Chunk data{"data", pcm16_bytes({0})};
  // In the file built from this list, the ICMT header starts at 58 and its 10 bytes of text at 66,
  // ending the file at 76. The three cut rows shorten it from there.
  Chunk cut_list = info_list({{"ICMT", text_bytes("0,1,440.00")}});
  cut_list.declared_size = 100;  // the file ends inside the comment
  // 0xE9 becomes two UTF-8 bytes: 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. In the row with INAM,
  // the 3-byte entry needs its pad byte skipped, or ICMT would not be found.
  const struct {
    const char* name;
    Bytes bytes;
    std::optional<std::string> icmt;
  } cases[] = {
      {"plain", riff({fmt, data, info_list({{"ICMT", text_bytes("0,100,440.00")}})}), "0,100,440.00"},
      {"ends at the first zero byte", riff({fmt, data, info_list({{"ICMT", {'a', 'b', 'c', 0, 'x', 'y'}}})}), "abc"},
      {"bytes are ISO 8859-1", riff({fmt, data, info_list({{"ICMT", {'c', 'a', 'f', 0xE9}}})}), "caf\xC3\xA9"},
      {"other entries skipped, odd ones padded",
       riff({fmt, data, info_list({{"INAM", text_bytes("odd")}, {"ICMT", text_bytes("hi")}})}), "hi"},
      {"a later comment replaces an earlier one",
       riff({info_list({{"ICMT", text_bytes("first")}}), fmt, data, info_list({{"ICMT", text_bytes("second")}})}),
       "second"},
      {"LIST of another type", riff({fmt, data, {"LIST", text_bytes("adtlICMT\x02\0\0\0hi")}}), std::nullopt},
      {"entry cut by the end of the file",
       [&] {
         // Seven of the ten text bytes remain, and the comment is what is present.
         Bytes b = riff({fmt, data, cut_list});
         b.resize(b.size() - 3);
         return b;
       }(),
       "0,1,440"},
      {"entry whose body starts at the end of the file",
       [&] {
         // The entry header is whole but no text is left: the comment exists and is empty.
         Bytes b = riff({fmt, data, cut_list});
         b.resize(b.size() - 10);
         return b;
       }(),
       ""},
      {"entry header cut by the end of the file",
       [&] {
         // One byte less leaves 7 of the 8 header bytes, so the entry is never visited and there
         // is no comment.
         Bytes b = riff({fmt, data, cut_list});
         b.resize(b.size() - 11);
         return b;
       }(),
       std::nullopt},
  };
  for (const auto& c : cases) {
    const auto info = parse_wav(c.bytes);
    ASSERT_TRUE(info) << c.name << ": " << info.error();
    // Compares optionals, so an empty comment and a missing one stay different.
    EXPECT_EQ(info->icmt, c.icmt) << c.name;
  }
}

TEST(DecodeMonoF32, DecodesEveryAcceptedFormat) {
  // Copies the floats as they lie in memory. That matches the file's little-endian form because
  // wav.cpp compiles only for little-endian machines.
  const auto f32 = [](std::initializer_list<float> v) {
    Bytes b(v.size() * 4);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  const auto f64 = [](std::initializer_list<double> v) {
    Bytes b(v.size() * 8);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  // The integer scales are powers of two, so these expected values are exact. With three channels
  // the order counts: 1e8f + 1 rounds back to 1e8f, so the sum is 0, while adding the 1 last would
  // give a third. Likewise 5 times the float nearest 1/3 lands one float step above 5.0f / 3.0f.
  // The partial-frame row has 5 bytes in frames of 4, so one frame remains.
  const struct {
    const char* name;
    std::uint16_t format, channels, bits;
    Bytes data;
    std::vector<float> want;
  } cases[] = {
      {"8-bit", 1, 1, 8, {0x80, 0x00, 0xFF, 0x81}, {0.0f, -1.0f, 127 / 128.0f, 1 / 128.0f}},
      {"16-bit", 1, 1, 16, pcm16_bytes({-32768, 32767, 0, -1}), {-1.0f, 32767 / 32768.0f, 0.0f, -1 / 32768.0f}},
      {"24-bit",
       1,
       1,
       24,
       {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF},
       {8388607 / 8388608.0f, -1.0f, -1 / 8388608.0f}},
      {"32-bit integer", 1, 1, 32, {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40}, {-1.0f, 0.5f}},
      {"32-bit float", 3, 1, 32, f32({0.25f, -3.5f}), {0.25f, -3.5f}},
      {"64-bit float rounded to 32", 3, 1, 64, f64({0.1, -2.0}), {static_cast<float>(0.1), -2.0f}},
      {"stereo float +1 and -1", 3, 2, 32, f32({1.0f, -1.0f}), {0.0f}},
      {"stereo 16-bit averaged", 1, 2, 16, pcm16_bytes({16384, 0, -32768, -32768}), {0.25f, -1.0f}},
      {"three channels summed in order, then divided", 3, 3, 32, f32({1e8f, 1.0f, -1e8f}), {0.0f}},
      {"three channels divided, not multiplied by a third", 3, 3, 32, f32({2.0f, 2.0f, 1.0f}), {5.0f / 3.0f}},
      {"a partial frame is dropped", 1, 2, 16, {0, 0x40, 0, 0x40, 1}, {0.5f}},
      {"less than one frame", 1, 1, 24, {1, 2}, {}},
  };
  for (const auto& c : cases) {
    const Bytes file = wav_file(c.format, c.channels, 44100, c.bits, c.data);
    const auto info = parse_wav(file);
    ASSERT_TRUE(info) << c.name;
    const auto signal = decode_mono_f32(file, *info);
    ASSERT_TRUE(signal) << c.name << ": " << signal.error();
    // Compares length and values exactly, with no tolerance.
    EXPECT_EQ(*signal, c.want) << c.name;
  }
}

// The two functions count differently: parse_wav divides the 8 data bytes by the declared block
// size 4, decode_mono_f32 by 16 / 8 * 1 = 2. A buffer for the signal must therefore take its size
// from the returned vector, not from info.frames.
TEST(DecodeMonoF32, FrameSizeFollowsBitsAndChannelsNotTheBlockSize) {
  const Bytes file = riff({{"fmt ", fmt_body(1, 1, 48000, 16, 4)}, {"data", pcm16_bytes({100, 200, 300, 400})}});
  const auto info = parse_wav(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->frames, 2u);
  const auto signal = decode_mono_f32(file, *info);
  ASSERT_TRUE(signal);
  EXPECT_EQ(signal->size(), 4u);
}

// parse_wav accepts these files; only the decoder refuses them. The last row's fmt chunk is
// shorter than the 40 bytes needed for reading a sub-format, so the code stays 0xFFFE, shown as
// 65534.
TEST(DecodeMonoF32, RefusesOtherFormats) {
  const struct {
    Bytes file;
    std::string error;
  } cases[] = {
      {wav_file(1, 1, 48000, 12, {0, 0}), "unsupported format (format=1, 12-bit)"},
      {wav_file(3, 1, 48000, 16, {0, 0}), "unsupported format (format=3, 16-bit)"},
      {wav_file(6, 1, 48000, 8, {0, 0}), "unsupported format (format=6, 8-bit)"},
      {riff({{"fmt ", extensible_fmt_body(1, 48000, 16, 1, 18)}, {"data", {0, 0}}}),
       "unsupported format (format=65534, 16-bit)"},
  };
  for (const auto& c : cases) {
    const auto info = parse_wav(c.file);
    ASSERT_TRUE(info) << c.error;
    const auto signal = decode_mono_f32(c.file, *info);
    ASSERT_FALSE(signal) << c.error;
    EXPECT_EQ(signal.error(), c.error);
  }
}

TEST(DecodeMonoF32, StaysInsideTheBufferWhateverTheDescriptionSays) {
  const Bytes file = pcm16_mono_wav(48000, {1, 2, 3});
  WavInfo info = *parse_wav(file);
  // Only 6 bytes follow the data offset, so the length is cut to them: 3 samples.
  info.data_len = 1'000'000;
  EXPECT_EQ(decode_mono_f32(file, info)->size(), 3u);
  // The offset is cut to the file size, which leaves no bytes whatever the length says.
  info.data_offset = 1'000'000;
  EXPECT_TRUE(decode_mono_f32(file, info)->empty());
}

// Compares raw bytes, since reading the file back could miss a mistake that writer and reader
// share. Numbers are little-endian: 22050 is 0x5622, 44100 is 0xAC44 and -32768 is 0x8000.
TEST(EncodeWav16MonoIcmt, WritesThePedalsLayout) {
  const Bytes want = {
      'R',  'I',  'F',  'F',  40, 0, 0, 0,  // 36 + 2 * 2
      'W',  'A',  'V',  'E',                //
      'f',  'm',  't',  ' ',  16, 0, 0, 0,  //
      1,    0,    1,    0,                  // integer PCM, one channel
      0x22, 0x56, 0,    0,                  // 22050 Hz
      0x44, 0xAC, 0,    0,                  // 44100 bytes per second
      2,    0,    16,   0,                  // block size, bits
      'd',  'a',  't',  'a',  4,  0, 0, 0,  //
      0x01, 0x00, 0x00, 0x80,               // 1, -32768
  };
  const std::int16_t samples[] = {1, -32768};
  EXPECT_EQ(encode_wav16_mono_icmt(22050, samples, std::nullopt), want);
}

TEST(EncodeWav16MonoIcmt, AppendsTheCommentUnpaddedAndReadsBack) {
  const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
  const std::string comment = "0,4,440.00abc";  // 13 bytes: the file ends on an odd offset
  const Bytes file = encode_wav16_mono_icmt(24000, samples, comment);
  // Header, samples, LIST up to the text, and the text: 87 bytes, with no pad byte after the odd
  // comment.
  ASSERT_EQ(file.size(), 44u + 2 * 5 + 20 + 13);
  // The RIFF size leaves out its own 8 bytes: 87 - 8 = 79. Two of its four bytes are enough for so
  // small a file.
  EXPECT_EQ(file[4] | file[5] << 8, 36 + 2 * 5 + 33);
  // LIST starts after the samples, at 44 + 10 = 54. Its size 25 covers "INFO", the 8-byte entry
  // header and 13 bytes of text.
  EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 74),
            (Bytes{'L', 'I', 'S', 'T', 25, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 13, 0, 0, 0}));

  // Stepping over the absent pad byte puts the walk at 88, past the end at 87, where it stops.
  const auto info = parse_wav(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->icmt, comment);
  EXPECT_EQ(info->frames, 5u);
  EXPECT_EQ(info->sample_rate, 24000u);
  EXPECT_TRUE(is_pcm16_mono(*info));
  const auto signal = decode_mono_f32(file, *info);
  ASSERT_TRUE(signal);
  // A 16-bit value divided by 32768 fits a float exactly, so multiplying back restores it without
  // rounding.
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ((*signal)[i] * 32768.0f, samples[i]);
}

}  // namespace
}  // namespace vorlane::storage
