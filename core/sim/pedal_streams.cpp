/*
 * Keeps a due time for each stream and lays out frames as bytes. Subscribing makes a stream due at
 * once; a caller then waits until the next due time and takes the ids that are due, which also
 * moves them on. The schedule never reads the clock itself.
 */
#include "core/sim/pedal_streams.hpp"

#include <algorithm>

namespace vorlane::sim {

namespace {

constexpr auto kFrameTick = std::chrono::milliseconds(33);

}  // namespace

bool StreamSchedule::subscribe(uint8_t stream_id, bool enable, uint8_t rate_div, Clock::time_point now) {
  const auto it = std::ranges::find(streams_, stream_id, &Stream::id);
  if (it == streams_.end()) return false;
  it->on = enable;
  // Raising 0 to 1 avoids a zero period, which would leave the stream due at every call.
  it->period = kFrameTick * std::max<int>(rate_div, 1);
  it->due = now;
  return true;
}

void StreamSchedule::clear() {
  for (Stream& s : streams_) s.on = false;
}

std::optional<Clock::time_point> StreamSchedule::next_due() const {
  std::optional<Clock::time_point> next;
  for (const Stream& s : streams_) {
    if (s.on && (!next || s.due < *next)) next = s.due;
  }
  return next;
}

std::vector<uint8_t> StreamSchedule::take_due(Clock::time_point now) {
  std::vector<uint8_t> due;
  for (Stream& s : streams_) {
    if (!s.on || s.due > now) continue;
    due.push_back(s.id);
    // A pedal that fell behind skips frames instead of sending a burst.
    s.due += s.period;
    // With a 33 ms period and a frame due at 33, a call at 40 keeps the grid (next 66), while one
    // at 100 restarts it (next 133).
    if (s.due <= now) s.due = now + s.period;
  }
  return due;
}

link::Bytes scope_payload(const link::VizFrame& f) {
  link::Bytes out{f.viz_type, f.engage_level, static_cast<uint8_t>(f.color >> 8), static_cast<uint8_t>(f.color & 0xFF),
                  f.rms,      f.state};
  for (int8_t s : f.samples) out.push_back(static_cast<uint8_t>(s));
  return out;
}

link::Bytes telemetry_payload(const link::TelemFrame& f) {
  return {static_cast<uint8_t>(f.lfo1),
          static_cast<uint8_t>(f.lfo2),
          f.adsr,
          static_cast<uint8_t>(f.env),
          f.lfo1_phase,
          f.lfo2_phase};
}

}  // namespace vorlane::sim
