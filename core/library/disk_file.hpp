#pragma once
// What the listings take from files on disk: their bytes and their modification times.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

namespace vorlane::library {

// The file's bytes, at most `limit` of them, or nothing when it cannot be opened or read (a folder, say).
std::optional<std::string> read_file(const std::filesystem::path& path,
                                     std::size_t limit = std::numeric_limits<std::size_t>::max());

// The modification time in milliseconds since 1970 (whole seconds * 1000 + nanoseconds / 1 000 000), following
// symbolic links; 0 when it cannot be read or lies before 1970.
std::uint64_t modified_ms(const std::filesystem::path& path);

}  // namespace vorlane::library
