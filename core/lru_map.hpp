#pragma once
// A map of at most `capacity` entries that forgets the least recently used first. Not locked: its owner locks.

#include <algorithm>
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace vorlane {

template <class Value>
class LruMap {
 public:
  explicit LruMap(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {}

  // The value under `key`, now the most recently used; null when there is none.
  const Value* find(const std::string& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    recent_.splice(recent_.begin(), recent_, it->second);
    return &it->second->second;
  }

  // Keeps `value` under `key`, replacing what was there.
  void put(std::string key, Value value) {
    if (const auto it = index_.find(key); it != index_.end()) {
      it->second->second = std::move(value);
      recent_.splice(recent_.begin(), recent_, it->second);
      return;
    }
    recent_.emplace_front(key, std::move(value));
    index_.emplace(std::move(key), recent_.begin());
    if (recent_.size() > capacity_) {
      index_.erase(recent_.back().first);
      recent_.pop_back();
    }
  }

  std::size_t size() const { return recent_.size(); }

 private:
  std::size_t capacity_;
  std::list<std::pair<std::string, Value>> recent_;  // most recently used first
  std::unordered_map<std::string, typename std::list<std::pair<std::string, Value>>::iterator> index_;
};

}  // namespace vorlane
