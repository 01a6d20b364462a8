// WAV reading on arbitrary bytes: no read outside the buffer, no allocation beyond what the bytes hold,
// and what is read writes back in the pedal's form and reads the same again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/storage/level.hpp"
#include "core/storage/slot_wav_check.hpp"
#include "core/storage/wav.hpp"

using namespace vorlane::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto info = parse_wav(bytes);
  if (!info) return 0;
  if (info->data_offset > size || info->data_len > size - info->data_offset) __builtin_trap();
  (void)validate_slot_wav("table", *info);
  (void)validate_slot_wav("sample", *info);

  const auto signal = decode_mono_f32(bytes, *info);
  if (!signal) return 0;
  if (signal->size() > info->data_len) __builtin_trap();

  const auto samples = quantize_sample(*signal);
  const auto written = encode_wav16_mono_icmt(info->sample_rate, samples, info->icmt);
  const auto again = parse_wav(written);
  if (!again || !is_pcm16_mono(*again) || again->frames != samples.size() || again->sample_rate != info->sample_rate) {
    __builtin_trap();
  }
  // A comment of plain ASCII reads back unchanged (others are written as UTF-8 and read as ISO 8859-1).
  if (info->icmt && std::ranges::all_of(*info->icmt, [](unsigned char c) { return c != 0 && c < 0x80; }) &&
      again->icmt != info->icmt) {
    __builtin_trap();
  }
  return 0;
}
