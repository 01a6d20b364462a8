#pragma once
// An EventSink for tests: keeps every event and lets a test wait for one.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events.hpp"

namespace vorlane::testing {

struct RecordedEvent {
  std::string name;
  Json payload;
};

class RecordingSink final : public EventSink {
 public:
  void emit(std::string_view name, Json payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), std::move(payload)});
    cv_.notify_all();
  }

  // The first event named `name` not yet taken, waiting up to `timeout` for it.
  std::optional<Json> take(std::string_view name, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    std::unique_lock lock(mutex_);
    std::optional<Json> found;
    cv_.wait_for(lock, timeout, [&] {
      for (size_t i = taken_.size(); i < events_.size(); ++i) taken_.push_back(false);
      for (size_t i = 0; i < events_.size(); ++i) {
        if (!taken_[i] && events_[i].name == name) {
          taken_[i] = true;
          found = events_[i].payload;
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // Waits up to `timeout` until at least `n` events named `name` have come; false if they have not.
  bool wait_count(std::string_view name, size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] {
      size_t seen = 0;
      for (const auto& e : events_) seen += e.name == name;
      return seen >= n;
    });
  }

  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  size_t count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& e : events_) n += e.name == name;
    return n;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<RecordedEvent> events_;
  std::vector<bool> taken_;
};

}  // namespace vorlane::testing
