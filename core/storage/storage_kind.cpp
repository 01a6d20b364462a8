/*
 * Maps a kind's exact, lower-case name to its drive and library folder names, failing on any other
 * text.
 */
#include "core/storage/storage_kind.hpp"

#include <string>

namespace vorlane::storage {

Result<StorageKind> storage_kind(std::string_view name) {
  if (name == "table") return StorageKind{"table", "TABLE", "tables"};
  if (name == "sample") return StorageKind{"sample", "SAMPLE", "samples"};
  return fail("unknown storage kind: " + std::string(name));
}

}  // namespace vorlane::storage
