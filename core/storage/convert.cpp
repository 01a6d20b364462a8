/*
 * Converts a WAV file held in memory into the bytes of a slot file. Both entry points parse the
 * header, refuse data shorter than one frame and hand back a file that already fits unchanged;
 * other input is decoded to mono floats, reshaped and encoded again. Table values come from
 * blended 2048-value frames, from slices, or from 64 cycles at the detected pitch, with slices as
 * the fallback, and these paths end in finish_table. Samples are cut, brought to the data rate and
 * analysed, so that their pitch goes into the file's comment. No state is kept between calls, and
 * failures travel back as Result errors.
 */
#include "core/storage/convert.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/storage/icmt_meta.hpp"
#include "core/storage/level.hpp"
#include "core/storage/pitch.hpp"
#include "core/storage/rate_conversion.hpp"
#include "core/storage/slot_wav_check.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wavetable.hpp"

namespace vorlane::storage {

namespace {

// The rate finish_table writes whatever the input's rate was; a table that already has the right
// length keeps its own.
constexpr std::uint32_t kTableRate = 48000;
constexpr std::size_t kAutoFrame = 2048;
// 2048 / 128 = 16 neighbouring input values are averaged into one table value.
constexpr std::size_t kAutoStride = kAutoFrame / kWaveLength;
constexpr std::size_t kSampleMaxFrames = 172032;
// Below this the Pitch method would resample to more than six values per input value, and the whole file
// at that.
constexpr std::uint32_t kMinPitchRate = 4000;

// Data that holds bytes but not one whole frame: a header whose channels or bits are far larger than the data.
std::optional<std::string> short_of_a_frame(const WavInfo& info) {
  // An empty data chunk is let through here, because the callers word that case themselves: Auto
  // reports length 0, the sample path "empty data chunk".
  if (info.frames > 0 || info.data_len == 0) return std::nullopt;
  return fmt::format("data shorter than one frame ({} bytes for {} channels of {} bits)", info.data_len, info.channels,
                     info.bits);
}

// How much of a sample's input is converted at all: what the pedal keeps, plus some filter run-in at
// unusual rates.
std::uint64_t sample_input_cap(std::uint32_t rate) {
  if (rate == 22050 || rate == 24000) return kSampleMaxFrames;
  if (rate == 44100 || rate == 48000) return 2 * kSampleMaxFrames;
  // Enough input for 172032 values at 24000 Hz, plus 256 frames: 96000 Hz gives 688128 + 256 =
  // 688384. The product is taken in 64 bits, since at such rates it no longer fits in 32.
  return std::uint64_t{rate} * kSampleMaxFrames / 24000 + 256;
}

// The frames the signal's decoding gives: the data's length over bits and channels (the block size may differ).
std::size_t decodable_frames(const WavInfo& info) {
  const std::size_t frame_bytes = std::size_t{info.bits / 8u} * info.channels;
  // Fewer than 8 bits or no channels would make the divisor zero; such a file counts as holding no
  // frames.
  return frame_bytes == 0 ? 0 : info.data_len / frame_bytes;
}

// Only the first `cap` frames are decoded: a long recording costs no more than the part that is used.
Result<std::vector<float>> decode_head(std::span<const std::uint8_t> wav, const WavInfo& info, std::uint64_t cap) {
  WavInfo head = info;
  // Only the byte length is shortened. At 48000 Hz, 400000 frames of 16-bit mono shrink to 344064
  // * 2 = 688128 bytes. The frame count stays as parsed, so the copy's fields no longer agree with
  // each other.
  if (decodable_frames(info) > cap) head.data_len = static_cast<std::size_t>(cap) * (info.bits / 8u) * info.channels;
  return decode_mono_f32(wav, head);
}

// Copies the input, so the result does not depend on the caller's buffer.
ConvertResult unchanged(std::span<const std::uint8_t> wav, std::string note, std::optional<float> f0) {
  return {{wav.begin(), wav.end()}, std::move(note), f0, false};
}

// Expects 8192 or 16384 frames, which convert_for_table has checked. The level and the sample rate
// are kept: this path bypasses finish_table, so nothing is normalised.
Result<ConvertResult> table_of_right_length(std::span<const std::uint8_t> wav, const WavInfo& info) {
  if (is_pcm16_mono(info)) return unchanged(wav, "accepted as-is", std::nullopt);
  const auto signal = decode_mono_f32(wav, info);
  if (!signal) return fail(signal.error());
  return ConvertResult{encode_wav16_mono_icmt(info.sample_rate, quantize_table(*signal), std::nullopt),
                       "converted to 16-bit mono (length OK)", std::nullopt, true};
}

// Averages each 2048-value frame down to 128 values, then spreads the frames evenly over the 64
// waves, blending neighbours. Files of 4 or 8 frames never get here, because their 8192 or 16384
// values are taken as a ready table first.
Result<ConvertResult> table_from_wavetable_frames(std::span<const std::uint8_t> wav, const WavInfo& info) {
  const std::size_t frames = info.frames;
  if (frames == 0 || frames % kAutoFrame != 0) {
    return fail(fmt::format(
        "length {}: accepts exactly 8192/16384 samples or 2048×N wavetables (choose Slice or Pitch to convert any "
        "audio)",
        frames));
  }
  const std::size_t count = frames / kAutoFrame;
  const auto signal = decode_mono_f32(wav, info);
  if (!signal) return fail(signal.error());
  // The frame count follows the file's block size, the signal its bits and channels; a file where they
  // disagree holds fewer values than it claims.
  if (signal->size() < count * kAutoFrame) {
    return fail(fmt::format("data holds {} samples, not the {} its header claims", signal->size(), frames));
  }

  std::vector<std::array<float, kWaveLength>> reduced(count);
  for (std::size_t j = 0; j < count; ++j) {
    const float* x = signal->data() + j * kAutoFrame;
    for (std::size_t m = 0; m < kWaveLength; ++m) {
      float sum = 0;
      for (std::size_t t = 0; t < kAutoStride; ++t) sum += x[m * kAutoStride + t];
      // 0.0625 is 1/16 and must change together with kAutoStride.
      reduced[j][m] = sum * 0.0625f;
    }
  }

  std::vector<float> table;
  table.reserve(kTableValues);
  const auto spread = static_cast<float>(count - 1);
  for (std::size_t w = 0; w < kTableWaves; ++w) {
    // Wave 0 lands on the first frame and wave 63 on the last. With 2 frames, wave 21 gives p =
    // 21/63, so two thirds of frame 0 and one third of frame 1. With a single frame p stays 0 and
    // the 64 waves are equal.
    const float p = static_cast<float>(w) * spread / 63.0f;
    const auto a = std::min(static_cast<std::size_t>(p), count - 1);
    // On the last frame there is no right neighbour, so the frame is blended with itself instead
    // of reading past the end.
    const std::size_t b = std::min(a + 1, count - 1);
    const float f = p - static_cast<float>(a);
    for (std::size_t m = 0; m < kWaveLength; ++m) table.push_back(reduced[a][m] * (1.0f - f) + reduced[b][m] * f);
  }
  return finish_table(table, fmt::format("wavetable {}×2048 → 64×128", count), std::nullopt);
}

Result<ConvertResult> sliced(std::span<const float> signal, std::string note) {
  const auto table = table_from_slices(signal);
  if (!table) return fail(table.error());
  return finish_table(*table, std::move(note), std::nullopt);
}

// The start of cycle k of 64: the rising zero crossing nearest to its even share of the signal.
std::size_t cycle_start(std::span<const float> x, std::size_t period, std::size_t k) {
  const std::size_t n = x.size();
  const std::size_t span = n - period;
  const std::size_t half = period / 2;
  // Needs a signal of at least two periods, which table_from_pitch checks. With 12000 values and a
  // period of 55, span is 11945, so cycle 1 aims at 11945 / 63 = 189 and searches 162 to 216.
  const std::size_t target = k * span / (kTableWaves - 1);
  const std::size_t lo = target < half ? 0 : target - half;
  // Staying within span leaves room for a whole period after the start, and n - 2 keeps x[i + 1]
  // inside the signal.
  const std::size_t hi = std::min({target + half, span, n - 2});
  std::optional<std::size_t> best;
  std::size_t best_distance = 0;
  for (std::size_t i = lo; i <= hi; ++i) {
    if (x[i] <= 0 && x[i + 1] > 0) {
      const std::size_t distance = i > target ? i - target : target - i;
      // The strict comparison lets the earlier of two equally near crossings win.
      if (!best || distance < best_distance) {
        best = i;
        best_distance = distance;
      }
    }
  }
  // Without a crossing in the window the cycle starts at its even share, so there are still 64
  // waves.
  return best.value_or(std::min(target, span));
}

// Detects the pitch on the signal at the data rate and cuts 64 single cycles of the rounded
// period, each reduced to 128 values. f0 is reported only on this path, not after the fallback to
// slices.
Result<ConvertResult> table_from_pitch(std::span<const std::uint8_t> wav, const WavInfo& info) {
  if (info.sample_rate < kMinPitchRate) {
    return fail(
        fmt::format("sample rate {}Hz too low for the pitch method (need ≥{}Hz)", info.sample_rate, kMinPitchRate));
  }
  // Cut as a sample's input is: the cycles come from the first seven seconds or so, and a huge file cannot
  // ask for more memory than that.
  const std::uint64_t cap = sample_input_cap(info.sample_rate);
  auto decoded = decode_head(wav, info, cap);
  if (!decoded) return fail(decoded.error());
  auto [signal, rate] = convert_to_data_rate(std::move(*decoded), info.sample_rate, kSampleMaxFrames);
  normalize_to_1(signal);
  const std::string used = decodable_frames(info) > cap ? fmt::format(" (first {} frames)", cap) : "";
  const Pdct detector =
      analyze_like_firmware(static_cast<float>(rate), quantize_sample(signal), std::ssize(signal) - 1);
  // The detector returns a frequency even for silence, so whether anything was heard has to be
  // read from its histogram.
  const bool found = std::ranges::any_of(detector.hist, [](float e) { return e > 0; });
  const float f0 = detector.get_f0();
  const auto period = static_cast<std::size_t>(std::lround(static_cast<float>(rate) / f0));
  if (!found || signal.size() < 2 * period) {
    return sliced(signal, fmt::format("pitch not found → sliced {}smp → 64×128{}", info.frames, used));
  }

  std::vector<float> table;
  table.reserve(kTableValues);
  for (std::size_t k = 0; k < kTableWaves; ++k) {
    const auto wave = reduce_to_128(std::span(signal).subspan(cycle_start(signal, period, k), period));
    table.insert(table.end(), wave.begin(), wave.end());
  }
  return finish_table(table, fmt::format("pitch {:.2f}Hz, 64 cycles → 64×128{}", f0, used), f0);
}

std::string joined(const std::vector<std::string>& notes) {
  std::string out;
  for (const auto& note : notes) {
    if (!out.empty()) out += "・";
    out += note;
  }
  return out;
}

}  // namespace

Result<TableMethod> parse_table_method(std::string_view text) {
  if (text == "auto") return TableMethod::Auto;
  if (text == "slice") return TableMethod::Slice;
  if (text == "pitch") return TableMethod::Pitch;
  return fail(fmt::format("unknown table method '{}'", text));
}

// Normalises a copy, since the caller's values are read-only and the scaling works in place.
ConvertResult finish_table(std::span<const float> values, std::string note, std::optional<float> f0) {
  std::vector<float> table(values.begin(), values.end());
  normalize_to_0999(table);
  return {encode_wav16_mono_icmt(kTableRate, quantize_table(table), std::nullopt), std::move(note), f0, true};
}

Result<ConvertResult> convert_for_table(std::span<const std::uint8_t> wav, TableMethod method) {
  const auto info = parse_wav(wav);
  if (!info) return fail(info.error());
  if (auto short_data = short_of_a_frame(*info)) return fail(std::move(*short_data));
  // Tested before the method, so a file of the right length gives the same result for Auto, Slice
  // and Pitch.
  if (info->frames == kTableValues || info->frames == 2 * kTableValues) return table_of_right_length(wav, *info);
  switch (method) {
    case TableMethod::Auto: return table_from_wavetable_frames(wav, *info);
    case TableMethod::Slice: {
      const auto signal = decode_mono_f32(wav, *info);
      if (!signal) return fail(signal.error());
      return sliced(*signal, fmt::format("sliced {}smp → 64×128", info->frames));
    }
    case TableMethod::Pitch: return table_from_pitch(wav, *info);
  }
  std::unreachable();
}

Result<ConvertResult> convert_for_sample(std::span<const std::uint8_t> wav) {
  auto info = parse_wav(wav);
  if (!info) return fail(info.error());
  if (auto short_data = short_of_a_frame(*info)) return fail(std::move(*short_data));
  if (info->frames == 0) return fail("empty data chunk");
  // A file that misses one of these conditions, or whose comment does not parse against its frame
  // count, is converted rather than refused and gets a new comment.
  if (is_pcm16_mono(*info) && is_sample_slot_rate(info->sample_rate) && info->frames <= kSampleMaxFrames &&
      info->icmt) {
    if (const auto meta = parse_icmt_meta(*info->icmt, info->frames)) {
      return unchanged(wav, "ready (has pitch metadata)", meta->f0);
    }
  }

  std::vector<std::string> notes;
  if (info->channels > 1) notes.push_back(fmt::format("{}ch→mono", info->channels));
  if (info->format != kFormatPcm || info->bits != 16) notes.push_back(fmt::format("{}bit→16bit", info->bits));

  const std::uint32_t rate = info->sample_rate;
  const std::uint64_t cap = sample_input_cap(rate);
  auto decoded = decode_head(wav, *info, cap);
  if (!decoded) return fail(decoded.error());

  if (normalize_to_1(*decoded) > 0) notes.emplace_back("normalized");
  // One value more than the pedal keeps tells whether the converted signal had to be trimmed.
  auto [signal, data_rate] = convert_to_data_rate(std::move(*decoded), rate, kSampleMaxFrames + 1);
  // These two rates are halved, and the header still carries the original one: 10000 frames at
  // 44100 Hz become 5000 values under a 44100 Hz header. The analysis below uses data_rate, the
  // rate the values really have.
  if (rate == 44100 || rate == 48000) {
    notes.emplace_back("decimated 1/2 (FIR)");
  } else if (rate != 22050 && rate != 24000) {
    notes.push_back(fmt::format("{}Hz→{}Hz", rate, data_rate));
  }
  const std::uint32_t header_rate = rate == 44100 || rate == 48000 ? rate : data_rate;
  // Both tests are needed. 400000 frames at 48000 Hz are cut to 344064 and halved to exactly
  // 172032, so only the second sees the loss; 688200 frames at 96000 Hz stay under their cap, and
  // only the extra value shows it.
  if (signal.size() > kSampleMaxFrames || decodable_frames(*info) > cap) {
    signal.resize(std::min(signal.size(), kSampleMaxFrames));
    notes.push_back(fmt::format("trimmed to first {} samples", signal.size()));
  }
  // Must come before the comment is built, where size() - 1 would wrap around on an empty signal.
  if (signal.empty()) return fail("too short (empty after conversion)");

  const auto samples = quantize_sample(signal);
  const Pdct detector = analyze_like_firmware(static_cast<float>(data_rate), samples, std::ssize(samples) - 1);
  const float f0 = std::clamp(detector.get_f0(), 20.0f, 12000.0f);
  notes.push_back(fmt::format("f0 {:.2f}Hz", f0));
  // First index, last index and pitch: 5000 values at 440 Hz give "0,4999,440.00".
  const std::string comment = fmt::format("0,{},{:.2f}", samples.size() - 1, f0);
  return ConvertResult{encode_wav16_mono_icmt(header_rate, samples, comment), joined(notes), f0, true};
}

}  // namespace vorlane::storage
