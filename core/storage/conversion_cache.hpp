#pragma once
// Remembers conversion previews by the file's content, so listing an unchanged library folder again does not
// convert every file again. Bounded: the least recently used previews are forgotten first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

#include "core/storage/conversion_preview.hpp"

namespace vorlane::storage {

class ConversionCache {
 public:
  explicit ConversionCache(std::size_t capacity = 512);

  // The preview of `bytes` for the kind and method: remembered, or computed and remembered. Any thread.
  ConversionPreview preview(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method);

  std::size_t size() const;

 private:
  struct Entry {
    std::string key;
    ConversionPreview preview;
  };

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::list<Entry> recent_;  // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace vorlane::storage
