/*
 * Turns input lines into bridge calls and writes output lines under one lock, flushing each so
 * that a waiting script sees it at once.
 */
#include "core/platform/stdio_door.hpp"

#include <istream>
#include <ostream>
#include <string>

#include "core/bridge.hpp"

namespace vorlane {

void LineWriter::write(const std::string& line) {
  std::lock_guard lock(mutex_);
  out_ << line << '\n';
  out_.flush();
}

void LineWriter::emit(std::string_view name, Json payload) { write(Bridge::event_text(name, payload)); }

int run_stdio(Bridge& bridge, std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    // Accepts CRLF input: getline leaves the '\r' behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    bridge.receive(line);
  }
  return 0;
}

}  // namespace vorlane
