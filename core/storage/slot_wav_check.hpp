#pragma once
// Whether a WAV file found in a drive slot is one the pedal takes.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/storage/wav.hpp"

namespace vorlane::storage {

// 22050, 24000, 44100 or 48000 Hz: the rates a sample slot plays.
bool is_sample_slot_rate(std::uint32_t rate);

// A short description of an acceptable file, or the reason why it is not. `kind` is "table" or "sample".
Result<std::string> validate_slot_wav(std::string_view kind, const WavInfo& info);

}  // namespace vorlane::storage
