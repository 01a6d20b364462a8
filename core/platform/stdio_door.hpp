#pragma once
// The scripting front door: bridge messages one per line on standard input,
// replies and events one per line on standard output.

#include <iosfwd>
#include <mutex>

#include "core/events.hpp"

namespace vorlane {

class Bridge;

// Writes whole lines from any thread; also the event sink of a stdio run.
class LineWriter final : public EventSink {
 public:
  explicit LineWriter(std::ostream& out) : out_(out) {}
  void write(const std::string& line);
  void emit(std::string_view name, Json payload) override;

 private:
  std::mutex mutex_;
  std::ostream& out_;
};

// Reads messages until the input ends; returns the process exit status.
int run_stdio(Bridge& bridge, std::istream& in);

}  // namespace vorlane
