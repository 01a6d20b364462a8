#pragma once
// What the pedal will get from a WAV file, as values to draw and to play: a library file converted as placing it
// into a slot would convert it, or the file in one of the drive's slots as the pedal will take it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"
#include "core/storage/convert.hpp"
#include "core/storage/drive.hpp"
#include "core/storage/storage_kind.hpp"

namespace vorlane::storage {

struct WavePreview {
  std::string kind{};  // "table" or "sample"
  std::string note{};  // the conversion's note
  std::optional<float> f0{};
  std::optional<std::uint32_t> rate{};  // the rate the pedal plays a sample at; none for a table
  // A table: its 64 waves of 128 values, wave w at w × 128. A sample: every frame the pedal keeps (at most
  // 172032, its slot's limit), so the answer stays near 1 MiB of JSON at the most.
  std::vector<std::int16_t> samples{};
};

void to_json(Json& j, const WavePreview& preview);

// The WAV file's bytes converted for the kind (tables by `method`) and read back as values. A table the pedal
// takes at 64 waves of 256 values is given at 128 per wave, as the previews draw it.
Result<WavePreview> wave_preview(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method);

// A WAV file of the library. Errors: the method's, the kind's, those of `library_source`, "read failed: {}", the
// conversion's.
Result<WavePreview> storage_local_preview(const Result<std::filesystem::path>& app_data_dir, std::string_view kind,
                                          std::string_view path, const std::optional<std::string>& method);

// The file in a drive slot; a sample the pedal has not converted yet is converted as it will be after the eject.
// Errors: those of `slot_wav_file`, "read failed: {}", the conversion's.
Result<WavePreview> storage_slot_preview(Drive& drive, std::string_view kind, std::uint8_t slot);

}  // namespace vorlane::storage
