/*
 * Checks both conversions and the method parser through their public functions, on WAV files built
 * in memory by the fixture helpers. Results are parsed again with read_back, so the written header
 * and sample values are tested together. Expected table values are computed with float steps like
 * those of the conversion, which allows exact comparison. Notes and errors are compared as whole
 * strings, so rewording a message means changing the tests too.
 */
#include "core/storage/convert.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/storage/pitch.hpp"
#include "core/storage/slot_wav_check.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wav_fixture.hpp"

namespace vorlane::storage {
namespace {

using namespace fixture;

// A converted file taken apart again: its parsed header and its 16-bit values.
struct Written {
  WavInfo info;
  std::vector<std::int16_t> samples;
};

// Uses EXPECT, because the ASSERT macros return without a value and do not compile in a function
// that returns one.
Written read_back(const ConvertResult& r) {
  const auto info = parse_wav(r.wav);
  EXPECT_TRUE(info) << info.error();
  EXPECT_TRUE(is_pcm16_mono(*info));
  std::vector<std::int16_t> samples(info->frames);
  // Copied with memcpy because the data offset in a byte vector need not be aligned for 16-bit
  // reads. The bytes are taken in the host's order, so this relies on a little-endian machine.
  std::memcpy(samples.data(), r.wav.data() + info->data_offset, samples.size() * 2);
  return {*info, samples};
}

Bytes pcm24_stereo(const std::vector<float>& left, const std::vector<float>& right) {
  Bytes data;
  for (std::size_t i = 0; i < left.size(); ++i) {
    for (const float v : {left[i], right[i]}) {
      const auto s = static_cast<std::int32_t>(std::lround(v * 8388607));
      data.push_back(static_cast<std::uint8_t>(s));
      data.push_back(static_cast<std::uint8_t>(s >> 8));
      data.push_back(static_cast<std::uint8_t>(s >> 16));
    }
  }
  return data;
}

// Starts at phase zero and computes each value from its index, so no rounding error builds up over
// long signals. The default amplitude leaves room for normalisation to show.
std::vector<float> sine_f(double hz, double rate, std::size_t n, double amplitude = 0.5) {
  std::vector<float> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  }
  return x;
}

// The table's quantisation for values within ±1, without clamping: 0.999 gives 32734. Samples are
// truncated at another scale, so this does not fit them.
std::int16_t table_rounded(float v) { return static_cast<std::int16_t>(std::round(v * 32767.0f)); }

TEST(TableMethod, IsReadFromExactLowerCaseText) {
  EXPECT_EQ(parse_table_method("auto"), TableMethod::Auto);
  EXPECT_EQ(parse_table_method("slice"), TableMethod::Slice);
  EXPECT_EQ(parse_table_method("pitch"), TableMethod::Pitch);
  // Wrong case, no text, a trailing space and a longer word are each refused: nothing is trimmed
  // or matched by prefix.
  for (const char* text : {"Auto", "", "pitch ", "sliced"}) {
    EXPECT_EQ(parse_table_method(text).error(), fmt::format("unknown table method '{}'", text));
  }
}

TEST(ConvertForTable, TakesReadyTablesAsTheyAre) {
  // The length alone decides, so the three methods must agree, and the whole file has to come back
  // byte for byte, its 44100 Hz header included.
  for (const auto method : {TableMethod::Auto, TableMethod::Slice, TableMethod::Pitch}) {
    for (const std::size_t n : {8192u, 16384u}) {
      const Bytes file = pcm16_mono_wav(44100, sine16(440, 44100, n));
      const auto r = convert_for_table(file, method);
      ASSERT_TRUE(r) << r.error();
      EXPECT_EQ(r->wav, file);
      EXPECT_EQ(r->note, "accepted as-is");
      EXPECT_FALSE(r->f0);
      EXPECT_FALSE(r->converted);
    }
  }
}

TEST(ConvertForTable, ConvertsOtherFormatsOfTheRightLengthWithoutNormalizing) {
  const std::vector<float> left(8192, 0.25f), right(8192, 0.5f);
  const auto r = convert_for_table(wav_file(1, 2, 44100, 24, pcm24_stereo(left, right)), TableMethod::Slice);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "converted to 16-bit mono (length OK)");
  EXPECT_FALSE(r->f0);
  EXPECT_TRUE(r->converted);
  const auto out = read_back(*r);
  EXPECT_EQ(out.info.sample_rate, 44100u);
  ASSERT_EQ(out.samples.size(), 8192u);
  // The mean of the two channels is 0.375, which is written as 12288. Normalising would have
  // lifted it to 32734.
  const float mixed = (std::lround(0.25 * 8388607) / 8388608.0f + std::lround(0.5 * 8388607) / 8388608.0f) / 2;
  for (const auto s : out.samples) ASSERT_EQ(s, table_rounded(mixed));

  // The second accepted length, with values beyond full scale. Normalised they would read 32734,
  // so 32767 can only come from clamping.
  const auto loud = convert_for_table(float32_wav(1, 48000, std::vector<float>(16384, 2.0f)), TableMethod::Auto);
  ASSERT_TRUE(loud);
  EXPECT_EQ(read_back(*loud).info.sample_rate, 48000u);
  EXPECT_EQ(read_back(*loud).samples[0], 32767);  // clamped, not normalised
}

TEST(ConvertForTable, AutoRepeatsASingleWavetableFrame) {
  std::vector<float> frame(2048);
  // The 16 values average 7.5 / 64 - 0.1 = 0.0171875. Being positive and far below 0.999, the mean
  // shows both the averaging and the scaling that follows.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<float>(i % 16) / 64 - 0.1f;
  const auto r = convert_for_table(float32_wav(1, 96000, frame), TableMethod::Auto);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "wavetable 1×2048 → 64×128");
  EXPECT_FALSE(r->f0);
  EXPECT_TRUE(r->converted);
  const auto out = read_back(*r);
  EXPECT_EQ(out.info.sample_rate, 48000u);
  ASSERT_EQ(out.samples.size(), 8192u);
  // Every run of 16 is the same ramp: each reduced value is its mean, the same for all 128.
  float sum = 0;
  // Summed in the same order as the conversion does it, so that float rounding agrees.
  for (std::size_t t = 0; t < 16; ++t) sum += frame[t];
  const float mean = sum * 0.0625f;
  const auto want = table_rounded(mean * (0.999f / std::fabs(mean)));
  for (const auto s : out.samples) ASSERT_EQ(s, want);
}

// Two constant frames make each wave constant, so its level directly shows the blend.
TEST(ConvertForTable, AutoBlendsNeighbouringFrames) {
  std::vector<float> two(4096, 0.3f);
  std::fill(two.begin() + 2048, two.end(), -0.6f);
  const auto r = convert_for_table(float32_wav(1, 44100, two), TableMethod::Auto);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "wavetable 2×2048 → 64×128");
  const auto out = read_back(*r);
  // The larger magnitude, 0.6, sets the scale for both frames, which keeps their ratio.
  const float factor = 0.999f / 0.6f;
  const auto wave = [&](std::size_t w) {
    return std::vector(out.samples.begin() + 128 * w, out.samples.begin() + 128 * (w + 1));
  };
  // p is the share of the second frame. The levels come out as 16367 at 0, about zero at 1/3,
  // where 0.2 and -0.2 cancel, -16367 at 2/3 and -32734 at 1.
  const auto level = [&](float p) {
    return std::vector<std::int16_t>(128, table_rounded((0.3f * (1.0f - p) + -0.6f * p) * factor));
  };
  EXPECT_EQ(wave(0), level(0));
  EXPECT_EQ(wave(21), level(21.0f / 63.0f));  // 2/3 of frame 0 and 1/3 of frame 1
  EXPECT_EQ(wave(42), level(42.0f / 63.0f));
  EXPECT_EQ(wave(63), level(1));
  EXPECT_EQ(wave(63)[0], -32734);
}

TEST(ConvertForTable, AutoTakesOnlyWholeWavetableFrames) {
  const Bytes odd = pcm16_mono_wav(48000, sine16(440, 48000, 3000));
  EXPECT_EQ(convert_for_table(odd, TableMethod::Auto).error(),
            "length 3000: accepts exactly 8192/16384 samples or 2048×N wavetables (choose Slice or Pitch to convert "
            "any audio)");
  // Zero is a multiple of 2048 too, so the empty file needs its own refusal.
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(48000, {}), TableMethod::Auto).error(),
            "length 0: accepts exactly 8192/16384 samples or 2048×N wavetables (choose Slice or Pitch to convert any "
            "audio)");
  // The same 3000 frames are fine for Slice: the length rule belongs to Auto.
  const auto sliced = convert_for_table(odd, TableMethod::Slice);
  ASSERT_TRUE(sliced) << sliced.error();
  EXPECT_EQ(sliced->note, "sliced 3000smp → 64×128");

  // A block size of 1 claims 4096 frames for 2048 samples: refused, never read past the signal.
  const Bytes lying = riff({{"fmt ", fmt_body(1, 1, 48000, 16, 1)}, {"data", pcm16_bytes(sine16(440, 48000, 2048))}});
  // 4096 is two whole frames, so the length rule lets the file pass; only the comparison with the
  // decoded size stops it.
  EXPECT_EQ(convert_for_table(lying, TableMethod::Auto).error(),
            "data holds 2048 samples, not the 4096 its header claims");
}

TEST(ConvertForTable, SliceCutsAnyAudio) {
  // One value short of the 64 waves a table needs.
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(48000, std::vector<std::int16_t>(63, 5)), TableMethod::Slice).error(),
            "too short (63 samples, need ≥64)");
  std::vector<std::int16_t> steps(64);
  // One distinct value per slice, from -16384 to 15872. Every wave must then be constant, and a
  // slice out of place would show as a wrong level.
  for (std::size_t i = 0; i < 64; ++i) steps[i] = static_cast<std::int16_t>(512 * i - 16384);
  const auto r = convert_for_table(pcm16_mono_wav(22050, steps), TableMethod::Slice);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "sliced 64smp → 64×128");
  EXPECT_FALSE(r->f0);
  const auto out = read_back(*r);
  EXPECT_EQ(out.info.sample_rate, 48000u);
  for (std::size_t i = 0; i < 8192; ++i) {
    // Input value i / 128 fills the whole wave. The peak is 0.5 at the first step, so the scale is
    // 0.999 / 0.5 and wave 0 is written as -32734.
    ASSERT_EQ(out.samples[i], table_rounded(steps[i / 128] / 32768.0f * (0.999f / 0.5f))) << i;
  }
}

TEST(ConvertForTable, PitchCutsSingleCycles) {
  const auto r = convert_for_table(float32_wav(1, 48000, sine_f(440, 48000, 24000)), TableMethod::Pitch);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "pitch 440.00Hz, 64 cycles → 64×128");
  EXPECT_EQ(r->f0, 440.0f);
  EXPECT_TRUE(r->converted);
  const auto out = read_back(*r);
  EXPECT_EQ(out.info.sample_rate, 48000u);
  ASSERT_EQ(out.samples.size(), 8192u);
  // 55 values of a 54.5-value period, each from a rising zero crossing: one whole sine cycle per wave.
  // Wave 0 starts at the beginning, where the decimator is still filling.
  for (std::size_t w = 1; w < 64; ++w) {
    // A quarter of 128 is 32 and three quarters is 96, where a sine has its crest and its trough.
    // The start may miss the crossing by about one value of the 54.5-value period, roughly 3800
    // after scaling, hence the limit of 4000.
    const std::int16_t* wave = out.samples.data() + 128 * w;
    EXPECT_LT(std::abs(wave[0]), 4000) << w;
    EXPECT_GT(wave[32], 30000) << w;
    EXPECT_LT(wave[96], -30000) << w;
  }
}

TEST(ConvertForTable, PitchFallsBackToSlices) {
  const auto silent = convert_for_table(pcm16_mono_wav(24000, std::vector<std::int16_t>(5000, 0)), TableMethod::Pitch);
  ASSERT_TRUE(silent) << silent.error();
  // The note counts the frames of the file, here and below, where 1000 is reported although only
  // 500 values were sliced.
  EXPECT_EQ(silent->note, "pitch not found → sliced 5000smp → 64×128");
  EXPECT_FALSE(silent->f0);
  // Too short to be heard: 1000 frames at 44.1 kHz are 500 values after halving.
  const auto brief = convert_for_table(pcm16_mono_wav(44100, sine16(440, 44100, 1000)), TableMethod::Pitch);
  ASSERT_TRUE(brief) << brief.error();
  EXPECT_EQ(brief->note, "pitch not found → sliced 1000smp → 64×128");
  // When the fallback cannot slice either, its error is what the caller sees.
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(22050, sine16(440, 22050, 50)), TableMethod::Pitch).error(),
            "too short (50 samples, need ≥64)");
}

// Cut as a sample's input is: a long recording gives its cycles from the first 344064 frames at 48 kHz, and its
// silent tail past them is never decoded.
TEST(ConvertForTable, PitchUsesTheSampleInputCap) {
  std::vector<std::int16_t> long_take = sine16(440, 48000, 344064);
  long_take.resize(400000, 0);
  const auto r = convert_for_table(pcm16_mono_wav(48000, long_take), TableMethod::Pitch);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->note, "pitch 440.00Hz, 64 cycles → 64×128 (first 344064 frames)");
  const auto out = read_back(*r);
  // Wave 63 is cut from the very end of the decoded part, at the crest of its cycle.
  EXPECT_GT(out.samples[128 * 63 + 32], 30000);  // the last wave is a cycle of the tone, not the silence
  const auto silent =
      convert_for_table(pcm16_mono_wav(48000, std::vector<std::int16_t>(400000, 0)), TableMethod::Pitch);
  ASSERT_TRUE(silent) << silent.error();
  // The fallback's note names both the full length and the part that was used.
  EXPECT_EQ(silent->note, "pitch not found → sliced 400000smp → 64×128 (first 344064 frames)");
}

TEST(ConvertForTable, PitchRefusesRatesThatWouldMultiplyTheSignal) {
  // 1000 Hz is a readable rate, so the refusal comes from the pitch method and not from the
  // parser. 3999 and 4000 then pin the limit from both sides.
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(1000, std::vector<std::int16_t>(100, 1)), TableMethod::Pitch).error(),
            "sample rate 1000Hz too low for the pitch method (need ≥4000Hz)");
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(3999, std::vector<std::int16_t>(100, 1)), TableMethod::Pitch).error(),
            "sample rate 3999Hz too low for the pitch method (need ≥4000Hz)");
  EXPECT_TRUE(convert_for_table(pcm16_mono_wav(4000, sine16(440, 4000, 2000)), TableMethod::Pitch));
}

TEST(ConvertForTable, PassesOnReadErrors) {
  EXPECT_EQ(convert_for_table(Bytes{1, 2, 3}, TableMethod::Slice).error(), "not a RIFF/WAVE file");
  EXPECT_EQ(convert_for_table(wav_file(6, 1, 8000, 8, Bytes(100, 0)), TableMethod::Slice).error(),
            "unsupported format (format=6, 8-bit)");
  // 4800 frames would also break Auto's length rule; the parser's error comes first.
  EXPECT_EQ(convert_for_table(pcm16_mono_wav(0, std::vector<std::int16_t>(4800, 1)), TableMethod::Auto).error(),
            "bad fmt (sample rate = 0 Hz, outside 1000–768000 Hz)");
  // One frame would take 65535 * 2 = 131070 bytes, so the 9600 present do not make up even one.
  EXPECT_EQ(convert_for_table(wav_file(1, 65535, 48000, 16, Bytes(9600, 0)), TableMethod::Slice).error(),
            "data shorter than one frame (9600 bytes for 65535 channels of 16 bits)");
}

TEST(ConvertForSample, TakesSamplesWithPitchMetadataAsTheyAre) {
  // 999 is the last index of the 1000 frames, which makes the comment valid for this length.
  const Bytes file = pcm16_mono_wav(48000, sine16(440, 48000, 1000), "0,999,440.00");
  const auto r = convert_for_sample(file);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->wav, file);
  EXPECT_EQ(r->note, "ready (has pitch metadata)");
  EXPECT_EQ(r->f0, 440.0f);
  EXPECT_FALSE(r->converted);
}

// One input with the note, header rate and number of values expected of its conversion.
struct SampleCase {
  const char* name;
  Bytes file;
  std::string note;  // "{}" stands for the detected f0
  std::uint32_t header_rate;
  std::size_t length;
};

TEST(ConvertForSample, ConvertsEverythingElse) {
  const auto long_sine = sine16(440, 48000, 400000, 8000);
  const auto left = sine_f(440, 32000, 3200), right = sine_f(440, 32000, 3200, 0.25);
  // The lengths follow from the rates: 44100 Hz halves 10000 to 5000, and 32000 to 24000 Hz keeps
  // three quarters, so 3200 gives 2400 and 4000 gives 3000. Silence gets no "normalized" note. Two
  // cases carry pitch metadata and are still converted, one for its length, one for its rate.
  const SampleCase cases[] = {
      {"long 48 kHz: input cut, halved, trimmed, header kept", pcm16_mono_wav(48000, long_sine),
       "normalized・decimated 1/2 (FIR)・trimmed to first 172032 samples・f0 440.00Hz", 48000, 172032},
      {"44.1 kHz keeps its header rate", pcm16_mono_wav(44100, sine16(440, 44100, 10000)),
       "normalized・decimated 1/2 (FIR)・f0 440.00Hz", 44100, 5000},
      {"32 kHz stereo 24-bit", wav_file(1, 2, 32000, 24, pcm24_stereo(left, right)),
       "2ch→mono・24bit→16bit・normalized・32000Hz→24000Hz・f0 {}Hz", 24000, 2400},
      {"digital silence", pcm16_mono_wav(24000, std::vector<std::int16_t>(5000, 0)), "f0 77.78Hz", 24000, 5000},
      {"float at 22.05 kHz", float32_wav(1, 22050, sine_f(1000, 22050, 3000)), "32bit→16bit・normalized・f0 {}Hz",
       22050, 3000},
      {"metadata but too long", pcm16_mono_wav(22050, sine16(440, 22050, 200000), "0,100,440.00"),
       "normalized・trimmed to first 172032 samples・f0 440.00Hz", 22050, 172032},
      {"metadata but an odd rate", pcm16_mono_wav(32000, sine16(440, 32000, 4000), "0,100,440.00"),
       "normalized・32000Hz→24000Hz・f0 440.00Hz", 24000, 3000},
      {"two frames at 96 kHz: the resampler's one value", pcm16_mono_wav(96000, {1000, 2000}),
       "normalized・96000Hz→24000Hz・f0 77.78Hz", 24000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = convert_for_sample(c.file);
    ASSERT_TRUE(r) << r.error();
    ASSERT_TRUE(r->f0);
    // The note is a format string known only at run time, hence fmt::runtime. Where it holds "{}",
    // the frequency is merely checked against the returned f0; a frequency written out pins the
    // detector's result. An argument without a placeholder is ignored.
    EXPECT_EQ(r->note, fmt::format(fmt::runtime(c.note), fmt::format("{:.2f}", *r->f0)));
    EXPECT_TRUE(r->converted);
    const auto out = read_back(*r);
    EXPECT_EQ(out.info.sample_rate, c.header_rate);
    EXPECT_EQ(out.samples.size(), c.length);
    // The comment ends at the last index, so a single value gives "0,0,77.78".
    EXPECT_EQ(out.info.icmt, fmt::format("0,{},{:.2f}", c.length - 1, *r->f0));
    if (c.length > 1) {
      EXPECT_EQ(validate_slot_wav("sample", out.info), fmt::format("imported (f0 {:.2f}Hz)", *r->f0));
    }
  }
}

TEST(ConvertForSample, QuantizesByTruncationAfterNormalizing) {
  // At 24000 Hz the values are not resampled, so the output shows level and quantisation alone.
  const auto r = convert_for_sample(float32_wav(1, 24000, {0.5f, -0.25f, 0.1f, -0.5f}));
  ASSERT_TRUE(r) << r.error();
  const auto out = read_back(*r);
  // The peak of 0.5 doubles the input to 1, -0.5, 0.2 and -1. Scaled by 32768, 0.2 is 6553.6 and
  // is cut to 6553 where rounding would give 6554, and 1 is held at 32767.
  EXPECT_EQ(out.samples, (std::vector<std::int16_t>{32767, -16384, 6553, -32768}));
  // Four values are too few to detect a pitch, so the detector's lowest step is reported.
  EXPECT_EQ(r->f0, semitone_frequency(0));
}

TEST(ConvertForSample, RefusesWhatCannotBecomeASample) {
  // The refusals come from different stages: the parser, the frame check, the empty data chunk
  // and, for the single value at 44100 Hz, the conversion itself.
  const struct {
    Bytes file;
    std::string error;
  } cases[] = {
      {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {pcm16_mono_wav(48000, {}), "empty data chunk"},
      {wav_file(1, 65535, 48000, 16, Bytes(9600, 0)),
       "data shorter than one frame (9600 bytes for 65535 channels of 16 bits)"},
      {pcm16_mono_wav(0, std::vector<std::int16_t>(4800, 100)), "bad fmt (sample rate = 0 Hz, outside 1000–768000 Hz)"},
      {pcm16_mono_wav(44100, {123}), "too short (empty after conversion)"},  // the decimator needs two values
      {wav_file(1, 1, 48000, 12, Bytes(30, 0)), "unsupported format (format=1, 12-bit)"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert_for_sample(c.file).error(), c.error);
}

}  // namespace
}  // namespace vorlane::storage
