#pragma once
// What the virtual pedal remembers: its 128 slots, the sound it plays, its footswitch banks and global settings,
// and the switches a player steps on.

#include <array>
#include <cstdint>

#include "core/library/preset.hpp"
#include "core/link/notifications.hpp"

namespace vorlane::sim {

inline constexpr size_t kSlotCount = 128;
inline constexpr uint8_t kNoSlot = 255;          // nothing recalled since power-up
inline constexpr uint16_t kFirstGlobalId = 256;  // BYP WET OUT (0-1); 257 is BANK SW (0-2)
inline constexpr size_t kGlobalCount = 2;
inline constexpr std::array<uint8_t, kGlobalCount> kGlobalMax{1, 2};

struct FirmwareVersion {
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t patch = 0;
  auto operator<=>(const FirmwareVersion&) const = default;
};

inline constexpr FirmwareVersion kCurrentFirmware{1, 6, 0};
// The first firmware with the status, bypass, bank-table and global-settings requests.
inline constexpr FirmwareVersion kFirstNewerFirmware{1, 3, 0};
// One from before them.
inline constexpr FirmwareVersion kOlderFirmware{1, 2, 3};

inline bool is_older_firmware(const FirmwareVersion& version) { return version < kFirstNewerFirmware; }

struct Slot {
  bool exists = false;
  library::Image image{};
  bool operator==(const Slot&) const = default;
};

struct PedalState {
  std::array<Slot, kSlotCount> slots{};
  library::Image edit_buffer{};
  uint8_t current_slot = kNoSlot;
  link::BankAssign banks{};  // positions ordered C, L, R within each bank
  std::array<uint8_t, kGlobalCount> globals{};
  bool engaged = false;
  uint8_t footswitch = 0;  // 0 L, 1 C, 2 R
  bool sample_editing = false;
  FirmwareVersion firmware = kCurrentFirmware;
};

// The sound a reset gives: every parameter at its neutral value, named "default", red.
library::Image default_image();

// A new pedal: a few named, coloured presets in the first slots, banks over them, powered up.
PedalState factory_state(FirmwareVersion firmware);

// What a power cycle forgets: nothing recalled, bypassed, footswitch L, not sample editing.
void power_up(PedalState& state);

// The status byte of STATUS_READ and every scope frame: bit 7 valid, bits 0-1 the footswitch, bit 2 bypassed,
// bit 3 sample editing.
uint8_t status_bits(const PedalState& state);

}  // namespace vorlane::sim
