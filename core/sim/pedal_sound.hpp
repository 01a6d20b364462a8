#pragma once
// What the virtual pedal's sound engine shows of itself: the scope waveform and level, and its modulators. A
// note is played every two seconds, so the frames move the way a played pedal's do, and they follow the preset
// (wave, pitch, filter, envelopes, LFOs).

#include <array>
#include <cstdint>

#include "core/library/preset.hpp"
#include "core/link/notifications.hpp"

namespace vorlane::sim {

// The scope at one moment: 128 signed samples and the signal level (0-255).
struct ScopeView {
  std::array<int8_t, 128> samples{};
  uint8_t rms = 0;
};

// `t` is in seconds since power-up; `engage` (0-1) fades the effect in over the dry signal.
ScopeView scope_view(const library::Image& sound, double t, double engage);

// The modulators at one moment: both LFOs with their phases, the modulation envelope and the envelope follower.
link::TelemFrame telemetry(const library::Image& sound, double t);

}  // namespace vorlane::sim
