#pragma once
// The scripting front door: bridge messages one per line on standard input,
// replies and events one per line on standard output.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <mutex>
#include <string>
#include <thread>

#include "core/events.hpp"

namespace vorlane {

class Bridge;

// Writes whole lines from any thread, in the order handed over, on a thread of its own: a reader that falls
// behind never holds up the caller, and the link's I/O thread emits its events through here. Also the event
// sink of a stdio run.
class LineWriter final : public EventSink {
 public:
  explicit LineWriter(std::ostream& out, size_t max_backlog_bytes = kMaxBacklogBytes);
  ~LineWriter() override = default;  // the thread writes every line still waiting before it ends
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  void write(std::string line);
  // Past the backlog's limit, events are dropped (replies never are).
  void emit(std::string_view name, Json payload) override;

  static constexpr size_t kMaxBacklogBytes = 64 * 1024 * 1024;

 private:
  void queue(std::string line, bool droppable);
  void run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any waiting_;
  std::deque<std::string> lines_;
  const size_t max_backlog_bytes_;
  size_t backlog_bytes_ = 0;
  bool dropping_ = false;
  std::ostream& out_;
  std::jthread thread_;  // last: it stops before the queue goes
};

// Reads messages until the input ends; returns the process exit status.
int run_stdio(Bridge& bridge, std::istream& in);

}  // namespace vorlane
