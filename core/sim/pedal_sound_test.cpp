#include "core/sim/pedal_sound.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/sim/pedal_state.hpp"

namespace vorlane::sim {
namespace {

// The default sound: a saw, full sustain while the note is held (0-1.2 s of every 2 s), no release.
library::Image sound(std::initializer_list<std::pair<size_t, uint8_t>> changes) {
  library::Image image = default_image();
  for (const auto& [id, value] : changes) image[id] = value;
  return image;
}

int zero_crossings(const ScopeView& v) {
  int n = 0;
  for (size_t i = 1; i < v.samples.size(); ++i) n += (v.samples[i - 1] < 0) != (v.samples[i] < 0);
  return n;
}

TEST(PedalSound, TheLevelFollowsTheNoteAndTheBypass) {
  const library::Image saw = sound({});
  const ScopeView held = scope_view(saw, 0.5, 1.0);
  const ScopeView released = scope_view(saw, 1.5, 1.0);
  const ScopeView bypassed = scope_view(saw, 0.5, 0.0);
  EXPECT_GT(held.rms, 120);
  EXPECT_EQ(released.rms, 0);
  EXPECT_GT(bypassed.rms, 10);  // the dry signal
  EXPECT_LT(bypassed.rms, held.rms / 2);
  EXPECT_EQ(scope_view(sound({{4, 0}}), 0.5, 1.0).rms, 0);  // oscillator volume 0
}

TEST(PedalSound, TheWaveformFollowsWaveFilterAndPitch) {
  std::set<int> square_levels;
  for (int8_t s : scope_view(sound({{2, 1}, {17, 127}}), 0.5, 1.0).samples) square_levels.insert(s);
  EXPECT_EQ(square_levels.size(), 2u);  // an open filter keeps a square square

  std::set<int> filtered_levels;
  for (int8_t s : scope_view(sound({{2, 1}, {17, 10}}), 0.5, 1.0).samples) filtered_levels.insert(s);
  EXPECT_GT(filtered_levels.size(), 10u);

  const int low = zero_crossings(scope_view(sound({{2, 3}, {3, 24}}), 0.5, 1.0));
  const int high = zero_crossings(scope_view(sound({{2, 3}, {3, 48}}), 0.5, 1.0));
  EXPECT_GE(high, 3 * low);  // two octaves up
}

TEST(PedalSound, TelemetryFollowsTheModulators) {
  const library::Image image = sound({{38, 4}, {39, 127}, {40, 0}, {41, 0}});  // LFO1 fast square, LFO2 slow sine
  std::set<int> lfo1;
  uint8_t last_phase = 0;
  bool moved = false;
  for (double t = 0; t < 0.5; t += 0.013) {
    const link::TelemFrame f = telemetry(image, t);
    lfo1.insert(f.lfo1);
    moved = moved || (t > 0 && f.lfo1_phase != last_phase);
    last_phase = f.lfo1_phase;
  }
  EXPECT_EQ(lfo1, (std::set<int>{-127, 127}));
  EXPECT_TRUE(moved);
  EXPECT_EQ(telemetry(image, 0.5).adsr, 255);  // the modulation envelope is held with the note
  EXPECT_EQ(telemetry(image, 1.5).adsr, 0);
  EXPECT_GT(telemetry(image, 0.5).env, telemetry(image, 1.5).env);
}

}  // namespace
}  // namespace vorlane::sim
