#pragma once
// What the pedal sends unasked: notifications and stream frames, and the
// events they become.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/link/codec.hpp"
#include "core/result.hpp"

namespace vorlane::link {

struct ParamValue {
  uint16_t id = 0;
  uint8_t value = 0;
  bool operator==(const ParamValue&) const = default;
};

struct PresetChange {
  uint8_t slot = 0;
  uint8_t cause = 0;
};

struct BankAssign {
  uint8_t current_bank = 0;
  std::array<uint8_t, 9> assigns{};
};

struct VizFrame {
  uint8_t viz_type = 0;
  uint8_t engage_level = 0;
  uint16_t color = 0;
  uint8_t rms = 0;
  uint8_t state = 0;
  std::array<int8_t, 128> samples{};
};

struct TelemFrame {
  int8_t lfo1 = 0;
  int8_t lfo2 = 0;
  uint8_t adsr = 0;
  int8_t env = 0;
  uint8_t lfo1_phase = 0;
  uint8_t lfo2_phase = 0;
};

void to_json(Json& j, const ParamValue& v);
void to_json(Json& j, const PresetChange& v);
void to_json(Json& j, const BankAssign& v);
void to_json(Json& j, const VizFrame& v);
void to_json(Json& j, const TelemFrame& v);

// A count byte, then (id u16 LE, value) triples; bytes after the last entry are
// ignored. Fails (without text; callers word it) when the count overruns.
std::optional<std::vector<ParamValue>> decode_param_list(std::span<const uint8_t> bytes);

struct Event {
  std::string name;
  Json payload;
};

// The event for a completed message that is not a response (TYPE outside 0x81-0xBF).
Event event_for_message(const Message& message);

}  // namespace vorlane::link
