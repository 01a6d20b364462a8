#pragma once
// RIFF/WAVE files: any common PCM or IEEE-float file read into a description and a mono signal;
// the pedal's own form (16-bit mono PCM with an optional ICMT comment) written.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::storage {

inline constexpr std::uint16_t kFormatPcm = 1;
inline constexpr std::uint16_t kFormatFloat = 3;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// The largest WAV file read whole: a WAV file's own size fields stop at 4 GiB, and a decoded 2 GiB file of
// 8-bit samples already needs 8 GiB of floats.
inline constexpr std::uint64_t kWavFileLimit = std::uint64_t{2} << 30;

struct WavInfo {
  std::optional<std::string> icmt;  // as UTF-8; the file's bytes are ISO 8859-1
  std::size_t data_offset = 0;
  std::size_t data_len = 0;  // what is present, not what the chunk declares
  std::size_t frames = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t format = 0;  // for the extensible form, the code from its sub-format
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;
};

// The sample rates a recording may have; a header outside them is refused.
inline constexpr std::uint32_t kMinSampleRate = 1000;
inline constexpr std::uint32_t kMaxSampleRate = 768000;

// Walks the chunks without reading outside the buffer; the sample data stays in `bytes`. Besides the structural
// errors, a sample rate outside kMinSampleRate..kMaxSampleRate is refused ("bad fmt (sample rate = N Hz, ...)").
Result<WavInfo> parse_wav(std::span<const std::uint8_t> bytes);

// One float per frame, channels mixed to mono.
Result<std::vector<float>> decode_mono_f32(std::span<const std::uint8_t> bytes, const WavInfo& info);

// "fmt ", "data" and, only with a comment, LIST/INFO/ICMT (no terminating zero, no pad byte).
std::vector<std::uint8_t> encode_wav16_mono_icmt(std::uint32_t sample_rate, std::span<const std::int16_t> samples,
                                                 std::optional<std::string_view> comment);

// True for format code 1, 16 bits, one channel: the only form the pedal reads unchanged.
bool is_pcm16_mono(const WavInfo& info);

}  // namespace vorlane::storage
