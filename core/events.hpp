#pragma once

#include <string_view>

#include "core/json.hpp"

namespace vorlane {

// Where the core's events go. Callable from any thread; events emitted by one
// thread arrive in the order emitted.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view name, Json payload) = 0;
};

}  // namespace vorlane
