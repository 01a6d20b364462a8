#pragma once
// Remembers the conversion previews of library files, so listing an unchanged folder again reads none of them:
// by the file's version (file_version.hpp), and by its content for a file read again whose bytes were seen before
// (touched, copied, renamed). Bounded: the least recently used previews are forgotten first.

#include <cstddef>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "core/file_version.hpp"
#include "core/lru_map.hpp"
#include "core/storage/conversion_preview.hpp"

namespace vorlane::storage {

class ConversionCache {
 public:
  // Per index; a preview is about a hundred bytes.
  explicit ConversionCache(std::size_t capacity = 4096);

  // The preview remembered for this version of a file with the kind and method. Any thread.
  std::optional<ConversionPreview> find(const FileVersion& version, const StorageKind& kind, TableMethod method);
  // Remembers the preview of this version of a file. Any thread.
  void remember(const FileVersion& version, const StorageKind& kind, TableMethod method,
                const ConversionPreview& preview);

  // The preview of `bytes` for the kind and method: remembered by content, or computed and remembered. Any thread.
  ConversionPreview preview(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method);

  // How many contents have a preview remembered: each one was converted once.
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  LruMap<ConversionPreview> by_version_;
  LruMap<ConversionPreview> by_content_;
};

}  // namespace vorlane::storage
