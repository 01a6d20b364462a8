#pragma once
// Parameter ids of the sound engine that the virtual pedal's presets and sound use.

#include <cstddef>

namespace vorlane::sim::id {

inline constexpr size_t kWaveA = 2;
inline constexpr size_t kPitchA = 3;
inline constexpr size_t kVolA = 4;
inline constexpr size_t kFilterFreq = 17;
inline constexpr size_t kFilterRes = 18;
inline constexpr size_t kLfo1Wave = 38;
inline constexpr size_t kLfo1Rate = 39;
inline constexpr size_t kLfo2Wave = 40;
inline constexpr size_t kLfo2Rate = 41;
inline constexpr size_t kAmpAdsr = 42;
inline constexpr size_t kModAdsr = 50;
inline constexpr size_t kEnvSens = 132;
inline constexpr size_t kScopeMode = 222;

}  // namespace vorlane::sim::id
