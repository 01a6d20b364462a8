#pragma once
// Whether a WAV file found in a drive slot is one the pedal takes.

#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/storage/wav.hpp"

namespace vorlane::storage {

// A short description of an acceptable file, or the reason why it is not. `kind` is "table" or "sample".
Result<std::string> validate_slot_wav(std::string_view kind, const WavInfo& info);

}  // namespace vorlane::storage
