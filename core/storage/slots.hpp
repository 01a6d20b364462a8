#pragma once
// The drive's ten table slots (TABLE/TABLE1-10) and ten sample slots (SAMPLE/SAMPLE1-10): what each holds,
// placing a converted library file into one, copying one back into the library, clearing one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events.hpp"
#include "core/json.hpp"
#include "core/result.hpp"
#include "core/storage/drive.hpp"

namespace vorlane::storage {

struct SlotWavInfo {
  std::string file_name{};
  std::uint64_t size = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
  std::uint64_t frames = 0;
  std::optional<std::string> icmt{};
  bool valid = false;
  std::string detail{};
};

struct StorageSlot {
  std::string kind;
  std::uint8_t slot = 0;
  std::optional<SlotWavInfo> wav{};
  std::vector<std::string> extra_files{};
};

void to_json(Json& j, const SlotWavInfo& info);
void to_json(Json& j, const StorageSlot& slot);

// The slot's folder (TABLE3, SAMPLE10, any case), none when it is missing. Errors: "slot must be 1-10, got {}",
// the kind error, the mount error, "no {} folder in {} (drive not formatted by the pedal?)".
Result<std::optional<std::filesystem::path>> storage_slot_dir(Drive& drive, std::string_view kind, std::uint8_t slot);

// The files (links followed) named *.wav in any case, sorted by their bytes. Error: "read dir failed: {}".
Result<std::vector<std::filesystem::path>> list_slot_wavs(const std::filesystem::path& folder);

// The slot's own file: the first WAV file of its folder that is not an AppleDouble file. Errors: those of
// `storage_slot_dir` and `list_slot_wavs`, "slot {} folder is missing", "no .wav in slot {}".
Result<std::filesystem::path> slot_wav_file(Drive& drive, std::string_view kind, std::uint8_t slot);

// Slots 1 to 10 in order.
Result<std::vector<StorageSlot>> storage_slots(Drive& drive, std::string_view kind);

// Converts the library file at `path` and places it in the slot, replacing the slot's WAV files, with a verified
// write whose progress goes to `events`. Gives "{name}.wav — {note}".
Result<std::string> storage_import_wav(const Result<std::filesystem::path>& app_data_dir, Drive& drive,
                                       EventSink& events, std::string_view kind, std::uint8_t slot,
                                       std::string_view path, const std::optional<std::string>& method);

// Copies the slot's file unchanged into the local folder of its kind under a free name; gives the new path.
Result<std::string> storage_export_slot(const Result<std::filesystem::path>& app_data_dir, Drive& drive,
                                        std::string_view kind, std::uint8_t slot);

// Deletes every WAV file of the slot (the folder stays); gives their names.
Result<std::vector<std::string>> storage_delete_slot(Drive& drive, std::string_view kind, std::uint8_t slot);

}  // namespace vorlane::storage
