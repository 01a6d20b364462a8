#include "core/sim/pedal_screen.hpp"

#include <gtest/gtest.h>

namespace vorlane::sim {
namespace {

uint16_t pixel(const link::Bytes& screen, int x, int y) {
  const size_t at = 2 * static_cast<size_t>(y * kScreenSide + x);
  return static_cast<uint16_t>(screen[at] << 8 | screen[at + 1]);  // high byte first
}

TEST(PedalScreen, StatusLineNameAndScope) {
  PedalState state = factory_state(kCurrentFirmware);
  state.edit_buffer = library::with_name(state.edit_buffer, "AB");  // red, from the factory set
  ScopeView scope;
  scope.samples.fill(127);
  scope.rms = 255;
  const link::Bytes screen = draw_screen(state, scope);
  ASSERT_EQ(screen.size(), 32768u);

  EXPECT_EQ(pixel(screen, 2, 2), 0xA514);         // "P---": the top of the P
  EXPECT_EQ(pixel(screen, 90, 2), 0xF800);        // "BYPASS" in red
  EXPECT_EQ(pixel(screen, 1, 14), 0x0000);        // "A" starts with a gap ...
  EXPECT_EQ(pixel(screen, 2, 14), 0xF800);        // ... then its top in the preset colour
  EXPECT_EQ(pixel(screen, 7, 14), 0xF800);        // "B" begins at the next cell
  EXPECT_EQ(pixel(screen, 64, 81 - 44), 0xF800);  // a full-scale trace at full level

  state.engaged = true;
  state.current_slot = 7;
  scope.rms = 0;
  const link::Bytes engaged = draw_screen(state, scope);
  EXPECT_EQ(pixel(engaged, 90, 2), 0x0000);
  EXPECT_NE(pixel(engaged, 64, 81 - 44), 0xF800);  // a quiet signal is drawn dimmer
  EXPECT_NE(pixel(engaged, 64, 81 - 44), 0x0000);
}

}  // namespace
}  // namespace vorlane::sim
