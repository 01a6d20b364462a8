#pragma once
// What the listings take from files on disk besides their bytes (core/file_bytes.hpp): modification times.

#include <cstdint>
#include <filesystem>

namespace vorlane::library {

// The modification time in milliseconds since 1970 (whole seconds * 1000 + nanoseconds / 1 000 000), following
// symbolic links; 0 when it cannot be read or lies before 1970.
std::uint64_t modified_ms(const std::filesystem::path& path);

}  // namespace vorlane::library
