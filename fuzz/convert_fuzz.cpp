// Conversions on arbitrary bytes: every result is a file the pedal's slot takes, and no input costs memory
// out of proportion to its size. The first byte picks the table method and, with its top bit set, wraps
// the rest as sample data under a well-formed header chosen by the next bytes, to reach the conversions.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/storage/convert.hpp"
#include "core/storage/slot_wav_check.hpp"
#include "core/storage/wav.hpp"

using namespace vorlane::storage;

namespace {

void put(std::vector<std::uint8_t>& b, std::uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> wrapped(std::span<const std::uint8_t> in) {
  constexpr std::uint32_t kRates[] = {22050, 24000, 44100, 48000, 32000, 8000, 96000, 11025, 0, 1, 4000, 192000};
  constexpr std::uint16_t kBits[] = {8, 16, 24, 32, 64};
  const std::uint16_t format = (in[0] & 1) ? kFormatFloat : kFormatPcm;
  const auto channels = static_cast<std::uint16_t>(1 + in[1] % 3);
  const std::uint16_t bits = kBits[in[2] % 5];
  std::uint32_t rate = kRates[in[3] % std::size(kRates)];
  if (in[3] >= 0xF0) std::memcpy(&rate, in.data() + 4, 4);
  const auto data = in.subspan(8);
  std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
  put(b, static_cast<std::uint32_t>(36 + data.size()), 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(b, 16, 4);
  put(b, format, 2);
  put(b, channels, 2);
  put(b, rate, 4);
  put(b, rate * channels * bits / 8, 4);
  put(b, channels * bits / 8, 2);
  put(b, bits, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(b, static_cast<std::uint32_t>(data.size()), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TableMethod methods[] = {TableMethod::Auto, TableMethod::Slice, TableMethod::Pitch};
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  std::vector<std::uint8_t> storage;
  if (data[0] & 0x80) {
    if (bytes.size() < 8) return 0;
    storage = wrapped(bytes);
    bytes = storage;
  }

  if (const auto table = convert_for_table(bytes, methods[(data[0] & 0x7F) % 3])) {
    const auto info = parse_wav(table->wav);
    if (!info || !is_pcm16_mono(*info)) __builtin_trap();
    const bool rebuilt = table->note.starts_with("wavetable ") || table->note.starts_with("sliced ") ||
                         table->note.starts_with("pitch ");
    if (rebuilt && (info->frames != 8192 || info->sample_rate != 48000 || !validate_slot_wav("table", *info))) {
      __builtin_trap();
    }
  }

  if (const auto sample = convert_for_sample(bytes)) {
    const auto info = parse_wav(sample->wav);
    if (!info || !validate_slot_wav("sample", *info) || !sample->f0) __builtin_trap();
    if (sample->converted && (info->frames > 172032 || *sample->f0 < 20.0f || *sample->f0 > 12000.0f)) {
      __builtin_trap();
    }
  }
  return 0;
}
