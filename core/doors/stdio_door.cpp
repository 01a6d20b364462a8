#include "core/doors/stdio_door.hpp"

#include <fmt/core.h>

#include <istream>
#include <ostream>

#include "core/bridge.hpp"

namespace vorlane {

LineWriter::LineWriter(std::ostream& out, size_t max_backlog_bytes) : max_backlog_bytes_(max_backlog_bytes), out_(out) {
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void LineWriter::write(std::string line) { queue(std::move(line), false); }

void LineWriter::emit(std::string_view name, Json payload) { queue(Bridge::event_text(name, payload), true); }

void LineWriter::queue(std::string line, bool droppable) {
  {
    std::lock_guard lock(mutex_);
    if (droppable) {
      const bool over = backlog_bytes_ + line.size() > max_backlog_bytes_;
      if (over && !dropping_) {
        fmt::print(stderr, "vorlane-librarian: standard output is not being read; dropping events\n");
      }
      dropping_ = over;
      if (over) return;
    }
    backlog_bytes_ += line.size() + 1;
    lines_.push_back(std::move(line));
  }
  waiting_.notify_one();
}

void LineWriter::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    waiting_.wait(lock, stop, [this] { return !lines_.empty(); });
    if (lines_.empty()) return;  // stopped, and everything is written
    std::deque<std::string> batch;
    batch.swap(lines_);
    lock.unlock();
    size_t written = 0;
    for (const std::string& line : batch) {
      out_ << line << '\n';
      written += line.size() + 1;
    }
    out_.flush();
    lock.lock();
    backlog_bytes_ -= written;
  }
}

int run_stdio(Bridge& bridge, std::istream& in) {
  // Standard input is tied to standard output, which would flush that stream from this thread before each read,
  // beside the writer thread that owns it: lines came out twice. The writer flushes what it writes.
  in.tie(nullptr);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    bridge.receive(line);
  }
  return 0;
}

}  // namespace vorlane
