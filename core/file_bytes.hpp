#pragma once
// Whole files read into memory, with the OS error when they cannot be, and a bound on how much is read.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/result.hpp"

namespace vorlane {

// The file's bytes, following symbolic links, when it is a regular file of at most `limit` bytes. Errors are the
// OS error text (a folder gives EISDIR), "\"NAME\" is not a regular file" (a named pipe, a device, a socket: the
// quoted file name), or "too large ({} bytes; at most {})" with the size and the limit ("2 GiB"). Nothing waits:
// a named pipe without a writer is refused at once.
Result<std::vector<std::uint8_t>> read_file_bytes(const std::filesystem::path& path, std::uint64_t limit);

}  // namespace vorlane
