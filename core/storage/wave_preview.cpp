/*
 * Turns a WAV file into the values a preview shows by running the real conversion and reading its
 * output back. Both entry points resolve the kind, find and read a file, and hand its bytes to
 * wave_preview, which converts, parses the converted WAV and unpacks its samples. Tables are then
 * brought to 128 values per wave, while samples keep their values and get a playing rate. A
 * failure at any step returns at once with that step's error.
 */
#include "core/storage/wave_preview.hpp"

#include <algorithm>
#include <cmath>

#include "core/file_bytes.hpp"
#include "core/library/library.hpp"
#include "core/storage/slots.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wavetable.hpp"

namespace vorlane::storage {

namespace {

// A converted file is always 16-bit mono PCM: its data chunk read as it lies.
std::vector<std::int16_t> pcm16_values(std::span<const std::uint8_t> wav, const WavInfo& info) {
  // An odd last byte is dropped. The description must come from parsing this same buffer, because
  // the loop reads at its offset unchecked.
  std::vector<std::int16_t> values(info.data_len / 2);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t at = info.data_offset + 2 * i;
    // The high byte is shifted as an int, and the cast back to 16 bits restores the sign: 00 80
    // gives 0x8000, then -32768.
    values[i] = static_cast<std::int16_t>(wav[at] | (wav[at + 1] << 8));
  }
  return values;
}

std::vector<std::int16_t> waves_of_128(const std::vector<std::int16_t>& values) {
  // With 64 waves, 8192 values give 128 per wave and are returned untouched; 16384 give 256 and
  // are reduced wave by wave.
  const std::size_t length = values.size() / kTableWaves;
  if (length == kWaveLength) return values;
  std::vector<std::int16_t> out;
  out.reserve(kTableValues);
  std::vector<float> wave(length);
  for (std::size_t w = 0; w < kTableWaves; ++w) {
    std::transform(values.begin() + static_cast<std::ptrdiff_t>(w * length),
                   values.begin() + static_cast<std::ptrdiff_t>((w + 1) * length), wave.begin(),
                   [](std::int16_t v) { return static_cast<float>(v); });
    for (const float v : reduce_to_128(wave)) {
      // A reduced wave may overshoot the 16-bit range, so it is clamped before the cast. The
      // limits are long because lround returns long and std::clamp takes a single type.
      out.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
    }
  }
  return out;
}

// The pedal plays a sample slot's 44.1 and 48 kHz files at half their rate: its own conversion, and ours,
// leave the header rate and halve the data.
std::uint32_t playing_rate(std::uint32_t header_rate) { return header_rate >= 44100 ? header_rate / 2 : header_rate; }

}  // namespace

// Empty optionals are written as null, so each key is present for both kinds.
void to_json(Json& j, const WavePreview& preview) {
  j = Json{{"kind", preview.kind},
           {"note", preview.note},
           {"f0", preview.f0 ? Json(*preview.f0) : Json(nullptr)},
           {"rate", preview.rate ? Json(*preview.rate) : Json(nullptr)},
           {"samples", preview.samples}};
}

Result<WavePreview> wave_preview(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method) {
  const bool table = kind.name == "table";
  // Any kind not named "table" takes the sample path, where the method has no effect.
  auto converted = table ? convert_for_table(bytes, method) : convert_for_sample(bytes);
  if (!converted) return fail(converted.error());
  const auto info = parse_wav(converted->wav);
  if (!info) return fail(info.error());
  WavePreview preview{.kind = std::string(kind.name), .note = std::move(converted->note), .f0 = converted->f0};
  auto values = pcm16_values(converted->wav, *info);
  if (table) {
    preview.samples = waves_of_128(values);
  } else {
    // A header rate of 48000 gives 24000 and 44100 gives 22050; 32000 stays as it is. For a table
    // the rate stays empty.
    preview.rate = playing_rate(info->sample_rate);
    preview.samples = std::move(values);
  }
  return preview;
}

Result<WavePreview> storage_local_preview(const Result<std::filesystem::path>& app_data_dir, std::string_view kind,
                                          std::string_view path, const std::optional<std::string>& method) {
  // A missing method means "auto". It is parsed before the kind and the path, so a bad method is
  // reported first, even for a sample.
  const auto table_method = parse_table_method(method.value_or("auto"));
  if (!table_method) return fail(table_method.error());
  const auto storage_kind_of = storage_kind(kind);
  if (!storage_kind_of) return fail(storage_kind_of.error());
  const auto source = library::library_source(app_data_dir, path);
  if (!source) return fail(source.error());
  const auto bytes = read_file_bytes(*source, kWavFileLimit);
  if (!bytes) return fail("read failed: " + bytes.error());
  return wave_preview(*bytes, *storage_kind_of, *table_method);
}

Result<WavePreview> storage_slot_preview(Drive& drive, std::string_view kind, std::uint8_t slot) {
  const auto storage_kind_of = storage_kind(kind);
  if (!storage_kind_of) return fail(storage_kind_of.error());
  // Only a known kind reaches the drive.
  const auto file = slot_wav_file(drive, kind, slot);
  if (!file) return fail(file.error());
  const auto bytes = read_file_bytes(*file, kWavFileLimit);
  if (!bytes) return fail("read failed: " + bytes.error());
  // A valid table slot holds 8192 or 16384 values, which every method takes as they are.
  return wave_preview(*bytes, *storage_kind_of, TableMethod::Auto);
}

}  // namespace vorlane::storage
