#include "core/storage/conversion_cache.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace vorlane::storage {

namespace {

// A 128-bit XXH3 of the bytes, then the kind and the method: equal keys mean equal inputs to the conversion.
// Not a cryptographic hash, and it need not be one: a collision could only show one file's preview for another
// in the list, while placing a file always converts it afresh. BLAKE2b would cost more than the goal for
// listing an unchanged folder again allows.
std::string cache_key(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  std::string key(sizeof hash, '\0');
  std::memcpy(key.data(), &hash, sizeof hash);
  key += kind.name;
  key += static_cast<char>(method);
  return key;
}

}  // namespace

ConversionCache::ConversionCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

ConversionPreview ConversionCache::preview(std::span<const std::uint8_t> bytes, const StorageKind& kind,
                                           TableMethod method) {
  std::string key = cache_key(bytes, kind, method);
  {
    std::lock_guard lock(mutex_);
    if (const auto it = index_.find(key); it != index_.end()) {
      recent_.splice(recent_.begin(), recent_, it->second);
      return it->second->preview;
    }
  }
  // Converted outside the lock so other files convert at the same time.
  ConversionPreview preview = preview_conversion(bytes, kind, method);
  std::lock_guard lock(mutex_);
  if (index_.contains(key)) return preview;  // another thread converted the same bytes meanwhile
  recent_.push_front({key, preview});
  index_.emplace(std::move(key), recent_.begin());
  if (recent_.size() > capacity_) {
    index_.erase(recent_.back().key);
    recent_.pop_back();
  }
  return preview;
}

std::size_t ConversionCache::size() const {
  std::lock_guard lock(mutex_);
  return recent_.size();
}

}  // namespace vorlane::storage
