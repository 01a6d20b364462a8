/*
 * Sends one event when both set() and release() have been called; the call that completes the pair
 * does the sending.
 */
#include "core/held_event.hpp"

namespace vorlane {

HeldEvent::HeldEvent(EventSink& events, std::string name) : events_(events), name_(std::move(name)) {}

void HeldEvent::set(Json payload) {
  std::unique_lock lock(mutex_);
  // A flag of its own, because `payload_` is empty again after sending.
  if (set_) return;
  set_ = true;
  payload_ = std::move(payload);
  send_when_due(std::move(lock));
}

void HeldEvent::release() {
  std::unique_lock lock(mutex_);
  released_ = true;
  send_when_due(std::move(lock));
}

void HeldEvent::send_when_due(std::unique_lock<std::mutex> lock) {
  if (!released_ || !payload_) return;
  Json payload = std::move(*payload_);
  // Emptied under the lock, so no second call can send it; unlocked before emitting, so a sink may
  // call back in.
  payload_.reset();
  lock.unlock();
  events_.emit(name_, std::move(payload));
}

}  // namespace vorlane
