#include "core/storage/conversion_cache.hpp"

#include <sodium.h>

#include <algorithm>

namespace vorlane::storage {

namespace {

// BLAKE2b of the bytes, then the kind and the method: equal keys mean equal inputs to the conversion.
std::string cache_key(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method) {
  std::string key(crypto_generichash_BYTES, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), key.size(), bytes.data(), bytes.size(), nullptr,
                     0);
  key += kind.name;
  key += static_cast<char>(method);
  return key;
}

}  // namespace

ConversionCache::ConversionCache(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
  // Picks the fastest BLAKE2b for this processor; safe to call more than once.
  [[maybe_unused]] const int ready = sodium_init();
}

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
