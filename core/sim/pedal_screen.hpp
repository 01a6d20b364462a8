#pragma once
// The virtual pedal's screen: the slot and preset name over the scope, as a screen capture copies it.

#include "core/link/codec.hpp"
#include "core/sim/pedal_sound.hpp"
#include "core/sim/pedal_state.hpp"

namespace vorlane::sim {

inline constexpr int kScreenSide = 128;

// 128 x 128 RGB565 pixels, row-major, high byte first.
link::Bytes draw_screen(const PedalState& state, const ScopeView& scope);

}  // namespace vorlane::sim
