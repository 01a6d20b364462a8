#pragma once

#include <filesystem>

namespace vorlane::storage {

// True when the text after the last dot of the file name (not a lone leading dot) is "wav" in any case.
bool has_wav_extension(const std::filesystem::path& path);

}  // namespace vorlane::storage
