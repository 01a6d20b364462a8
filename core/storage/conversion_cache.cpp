#include "core/storage/conversion_cache.hpp"

#include <xxhash.h>

#include <cstring>

namespace vorlane::storage {

namespace {

std::string with_conversion(std::string key, const StorageKind& kind, TableMethod method) {
  key += kind.name;
  key += static_cast<char>(method);
  return key;
}

template <class T>
std::string raw_bytes(const T& value) {
  std::string key(sizeof value, '\0');
  std::memcpy(key.data(), &value, sizeof value);
  return key;
}

std::string version_key(const FileVersion& version, const StorageKind& kind, TableMethod method) {
  return with_conversion(raw_bytes(version.device) + raw_bytes(version.inode) + raw_bytes(version.size) +
                             raw_bytes(version.modified_ns) + raw_bytes(version.changed_ns),
                         kind, method);
}

// A 128-bit XXH3 of the bytes, then the kind and the method: equal keys mean equal inputs to the conversion.
// Not a cryptographic hash, and it need not be one: a collision could only show one file's preview for another
// in the list, while placing a file always converts it afresh.
std::string content_key(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method) {
  return with_conversion(raw_bytes(XXH3_128bits(bytes.data(), bytes.size())), kind, method);
}

}  // namespace

ConversionCache::ConversionCache(std::size_t capacity) : by_version_(capacity), by_content_(capacity) {}

std::optional<ConversionPreview> ConversionCache::find(const FileVersion& version, const StorageKind& kind,
                                                       TableMethod method) {
  const std::string key = version_key(version, kind, method);
  std::lock_guard lock(mutex_);
  if (const ConversionPreview* known = by_version_.find(key)) return *known;
  return std::nullopt;
}

void ConversionCache::remember(const FileVersion& version, const StorageKind& kind, TableMethod method,
                               const ConversionPreview& preview) {
  std::string key = version_key(version, kind, method);
  std::lock_guard lock(mutex_);
  by_version_.put(std::move(key), preview);
}

ConversionPreview ConversionCache::preview(std::span<const std::uint8_t> bytes, const StorageKind& kind,
                                           TableMethod method) {
  std::string key = content_key(bytes, kind, method);
  {
    std::lock_guard lock(mutex_);
    if (const ConversionPreview* known = by_content_.find(key)) return *known;
  }
  // Converted outside the lock so other files convert at the same time; the same bytes converted twice meanwhile
  // give the same preview.
  ConversionPreview preview = preview_conversion(bytes, kind, method);
  std::lock_guard lock(mutex_);
  by_content_.put(std::move(key), preview);
  return preview;
}

std::size_t ConversionCache::size() const {
  std::lock_guard lock(mutex_);
  return by_content_.size();
}

}  // namespace vorlane::storage
