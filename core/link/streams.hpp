#pragma once
// The pedal's data streams (scope and telemetry) and the copy of its screen.

#include <cstdint>

#include "core/link/device_commands.hpp"

namespace vorlane::link {

inline constexpr uint8_t kScopeStream = 0;
inline constexpr uint8_t kTelemetryStream = 2;
// 128 x 128 RGB565 pixels, row-major, high byte first.
inline constexpr size_t kScreenBytes = 128 * 128 * 2;

// Any stream id is passed on; the pedal decides. A rate divider of 0 is the pedal's default (about 30 frames
// per second), n asks for one frame every n x 33 ms.
Result<Call<void>> stream_subscribe_call(uint8_t stream_id, bool enable, uint8_t rate_div);
Result<Call<Bytes>> screen_capture_call();

Status stream_subscribe(HidState& hid, uint8_t stream_id, bool enable, uint8_t rate_div);
// The pedal's screen, kScreenBytes bytes. It takes about 0.6 s: run it off the main thread.
Result<Bytes> screen_capture(HidState& hid);

}  // namespace vorlane::link
