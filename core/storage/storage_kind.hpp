#pragma once
// The two kinds of user slot, "table" and "sample", and where each lives on the drive and in the library.

#include <string_view>

#include "core/result.hpp"

namespace vorlane::storage {

struct StorageKind {
  std::string_view name;          // "table" or "sample"
  std::string_view drive_folder;  // "TABLE" or "SAMPLE"
  std::string_view local_folder;  // "tables" or "samples"
};

// Error: "unknown storage kind: {}".
Result<StorageKind> storage_kind(std::string_view name);

}  // namespace vorlane::storage
