#pragma once
// The two steps of a verified write that differ between systems: reaching the device rather than the file cache.

#include "core/result.hpp"

namespace vorlane::os {

// Makes later reads through `fd` come from the device where the system allows it. A hint: failure is not an error.
void bypass_file_cache(int fd);

// Flushes the file's data and metadata to the device itself; the OS error text on failure.
Status flush_to_device(int fd);

}  // namespace vorlane::os
