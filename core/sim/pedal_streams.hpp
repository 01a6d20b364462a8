#pragma once
// The virtual pedal's data streams: which ones a host turned on, when each next frame is due, and the frames'
// byte layouts (scope: 134 bytes, telemetry: 6 bytes).

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/link/codec.hpp"
#include "core/link/notifications.hpp"

namespace vorlane::sim {

using Clock = std::chrono::steady_clock;

inline constexpr uint8_t kScopeStreamId = 0;
inline constexpr uint8_t kTelemetryStreamId = 2;

class StreamSchedule {
 public:
  // False for a stream the pedal does not have (only 0 and 2 exist). A rate divider of 0 is the default rate of
  // about 30 frames per second; n gives one frame every n x 33 ms.
  bool subscribe(uint8_t stream_id, bool enable, uint8_t rate_div, Clock::time_point now);
  void clear();
  // When the next frame of any stream is due; none while all are off.
  std::optional<Clock::time_point> next_due() const;
  // The ids of the streams due by `now`, each moved on to its next frame time.
  std::vector<uint8_t> take_due(Clock::time_point now);

 private:
  struct Stream {
    uint8_t id = 0;
    bool on = false;
    Clock::duration period{};
    Clock::time_point due{};
  };
  std::array<Stream, 2> streams_{Stream{kScopeStreamId}, Stream{kTelemetryStreamId}};
};

link::Bytes scope_payload(const link::VizFrame& frame);
link::Bytes telemetry_payload(const link::TelemFrame& frame);

}  // namespace vorlane::sim
