/*
 * Builds the bytes and state a virtual pedal starts from. The default sound is laid into a zeroed
 * image, and each row of a preset table is then written over a fresh copy of it to fill a slot.
 * The state ends with the power-up reset, which touches only what a power cycle forgets; the
 * status byte is packed from three of those same fields.
 */
#include "core/sim/pedal_state.hpp"

#include <initializer_list>
#include <string_view>

#include "core/sim/pedal_params.hpp"

namespace vorlane::sim {

namespace {

// Consecutive bytes that start at index `at`: {2, {0, 24, 100, ...}} puts 0 in byte 2, 24 in byte
// 3 and 100 in byte 4.
struct Run {
  size_t at;
  std::initializer_list<uint8_t> values;
};

// Holds only what sets a preset apart; every other byte of its image comes from default_image().
struct FactoryPreset {
  std::string_view name;
  uint16_t color;
  uint8_t wave, pitch, filter_freq, filter_res;
  uint8_t lfo1_wave, lfo1_rate, lfo2_wave, lfo2_rate;
  std::array<uint8_t, 4> amp_adsr, mod_adsr;
  uint8_t scope_mode;
};

// wave: 0 saw, 1 square, 2 triangle, 3 sine, 4 pulse 25%; LFO waves: 0 sine, 1 ramp up, 3 triangle, 5 S&H.
constexpr FactoryPreset kFactory[] = {
    {"SAW LEAD", 0xF800, 0, 24, 110, 20, 0, 30, 3, 12, {0, 20, 110, 30}, {10, 40, 60, 40}, 0},
    {"GLASS PAD", 0x07FF, 3, 36, 90, 10, 3, 15, 0, 8, {60, 60, 100, 80}, {70, 50, 90, 70}, 2},
    {"ACID BASS", 0xFFE0, 0, 12, 50, 100, 1, 60, 5, 40, {0, 30, 40, 10}, {0, 35, 0, 20}, 1},
    {"SQUARE ORGAN", 0x07E0, 1, 24, 127, 0, 0, 45, 3, 20, {5, 0, 127, 15}, {0, 0, 127, 0}, 5},
    {"SINE FLUTE", 0x001F, 3, 48, 100, 30, 0, 50, 0, 5, {30, 40, 100, 50}, {40, 30, 80, 40}, 3},
    {"PULSE ARP", 0xFD20, 4, 24, 80, 60, 1, 80, 3, 70, {0, 25, 20, 20}, {0, 20, 30, 20}, 9},
    {"TRI DRONE", 0xF81F, 2, 0, 70, 40, 3, 10, 0, 3, {90, 90, 127, 100}, {100, 100, 100, 100}, 6},
    {"RANDOM TINT", 0xFFFF, 0, 24, 100, 50, 5, 40, 5, 60, {10, 40, 90, 40}, {10, 40, 90, 40}, 11},
};

}  // namespace

// Bytes that no run or loop below names stay 0 from the value-initialised image.
library::Image default_image() {
  library::Image image{};
  const Run runs[] = {
      {0, {63, 0}},           {2, {0, 24, 100, 0, 0, 0, 50}}, {9, {0, 24, 0, 0, 0, 0, 50}},
      {16, {0, 127, 0, 63}},  {20, {0, 20, 63, 0}},           {24, {0, 20, 20, 0, 0, 20, 20, 0, 0, 20, 20, 0}},
      {36, {100, 0}},         {38, {0, 10, 0, 10}},           {42, {0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0}},
      {82, {10, 0, 0, 0}},    {86, {2, 0, 127, 0}},           {90, {0, 0, 0, 127}},
      {132, {63, 0, 10, 20}}, {136, {0, 0, 12, 0}},
  };
  // A run has to end inside the image, since std::copy checks no bounds.
  for (const Run& run : runs) std::copy(run.values.begin(), run.values.end(), image.begin() + run.at);
  // Seven groups of four fill bytes 54-81 with 63, 0, 0, 63, ending just before the run at 82.
  for (size_t group = 0; group < 7; ++group) {
    for (size_t k = 0; k < 4; ++k) image[54 + group * 4 + k] = k == 0 || k == 3 ? 63 : 0;
  }
  // The third byte of each group of three is set: from 98 that is bytes 100, 103, 106 and 109.
  for (size_t first : {98, 110, 140}) {
    for (size_t group = 0; group < 4; ++group) image[first + group * 3 + 2] = 127;
  }
  image = library::with_name(image, "default");
  image[library::kColorOffset] = 0xF8;
  image[library::kColorOffset + 1] = 0x00;
  return image;
}

PedalState factory_state(FirmwareVersion firmware) {
  PedalState state;
  state.firmware = firmware;
  // The row's index is its slot number, so the table may not outgrow the slots; slots past it stay
  // marked as not existing.
  for (size_t s = 0; s < std::size(kFactory); ++s) {
    const FactoryPreset& p = kFactory[s];
    library::Image image = library::with_name(default_image(), p.name);
    image[library::kColorOffset] = static_cast<uint8_t>(p.color >> 8);
    image[library::kColorOffset + 1] = static_cast<uint8_t>(p.color & 0xFF);
    image[id::kWaveA] = p.wave;
    image[id::kPitchA] = p.pitch;
    image[id::kFilterFreq] = p.filter_freq;
    image[id::kFilterRes] = p.filter_res;
    image[id::kLfo1Wave] = p.lfo1_wave;
    image[id::kLfo1Rate] = p.lfo1_rate;
    image[id::kLfo2Wave] = p.lfo2_wave;
    image[id::kLfo2Rate] = p.lfo2_rate;
    std::copy(p.amp_adsr.begin(), p.amp_adsr.end(), image.begin() + id::kAmpAdsr);
    std::copy(p.mod_adsr.begin(), p.mod_adsr.end(), image.begin() + id::kModAdsr);
    image[id::kScopeMode] = p.scope_mode;
    state.slots[s] = {true, image};
  }
  // The first preset is loaded as the sound, yet power_up() below leaves no slot recalled.
  state.edit_buffer = state.slots[0].image;
  // Bank A on slots 0-2, B on 3-5, C on 6, 7 and 0; each bank ordered C, L, R.
  state.banks = {0, {1, 0, 2, 4, 3, 5, 7, 6, 0}};
  power_up(state);
  return state;
}

// Slots, edit buffer, banks, globals and firmware are left alone, so this also suits a state read
// back from disk.
void power_up(PedalState& state) {
  state.current_slot = kNoSlot;
  state.engaged = false;
  state.footswitch = 0;
  state.sample_editing = false;
}

// After power_up() this gives 0x80 | 0x04 = 0x84; engaged on footswitch 2 it gives 0x82. The mask
// keeps a footswitch value out of the bits above it.
uint8_t status_bits(const PedalState& state) {
  return static_cast<uint8_t>(0x80 | (state.footswitch & 0x03) | (state.engaged ? 0 : 0x04) |
                              (state.sample_editing ? 0x08 : 0));
}

}  // namespace vorlane::sim
