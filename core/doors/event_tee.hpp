#pragma once

#include "core/events.hpp"

namespace vorlane::doors {

// Hands every event to the page's sink and, when there is one, to a log as well (--log-events).
class EventTee final : public EventSink {
 public:
  EventTee(EventSink& page, EventSink* log) : page_(page), log_(log) {}
  void emit(std::string_view name, Json payload) override {
    if (log_) log_->emit(name, payload);
    page_.emit(name, std::move(payload));
  }

 private:
  EventSink& page_;
  EventSink* log_;
};

}  // namespace vorlane::doors
