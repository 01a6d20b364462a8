#pragma once
// One event that must not reach the page before the page can hear it: it goes out once both its payload is set
// and the page is ready, whichever comes last, and only once.

#include <mutex>
#include <optional>
#include <string>

#include "core/events.hpp"

namespace vorlane {

class HeldEvent {
 public:
  HeldEvent(EventSink& events, std::string name);

  // Both callable from any thread; later calls of either change nothing.
  void set(Json payload);
  void release();  // the page is ready

 private:
  void send_when_due(std::unique_lock<std::mutex> lock);

  EventSink& events_;
  const std::string name_;
  std::mutex mutex_;
  std::optional<Json> payload_;
  bool set_ = false;
  bool released_ = false;
};

}  // namespace vorlane
