#pragma once
// Whole files read into memory, with the OS error when they cannot be.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/result.hpp"

namespace vorlane {

// The file's bytes, following symbolic links. Errors are the OS error text (a folder gives EISDIR).
Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path);

}  // namespace vorlane
