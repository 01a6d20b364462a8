#include "core/link/notifications.hpp"

namespace vorlane::link {

void to_json(Json& j, const ParamValue& v) { j = Json{{"id", v.id}, {"value", v.value}}; }

void to_json(Json& j, const PresetChange& v) { j = Json{{"slot", v.slot}, {"cause", v.cause}}; }

void to_json(Json& j, const BankAssign& v) { j = Json{{"current_bank", v.current_bank}, {"assigns", v.assigns}}; }

void to_json(Json& j, const VizFrame& v) {
  j = Json{{"viz_type", v.viz_type}, {"engage_level", v.engage_level},
           {"color", v.color},       {"rms", v.rms},
           {"state", v.state},       {"samples", v.samples}};
}

void to_json(Json& j, const TelemFrame& v) {
  j = Json{{"lfo1", v.lfo1},
           {"lfo2", v.lfo2},
           {"adsr", v.adsr},
           {"env", v.env},
           {"lfo1_phase", v.lfo1_phase},
           {"lfo2_phase", v.lfo2_phase}};
}

std::optional<std::vector<ParamValue>> decode_param_list(std::span<const uint8_t> b) {
  if (b.empty()) return std::nullopt;
  const size_t n = b[0];
  // Rounding down leaves out a partial last entry: 7 bytes hold (7 - 1) / 3 = 2 entries, so a
  // count of 3 fails. The empty check above keeps size() - 1 from wrapping. A count of 0 gives an
  // empty list, not a failure.
  if (n > (b.size() - 1) / 3) return std::nullopt;
  std::vector<ParamValue> out(n);
  for (size_t i = 0; i < n; ++i) {
    // Low byte first: 2C 01 05 becomes id 0x012C = 300 with value 5.
    out[i] = {static_cast<uint16_t>(b[1 + 3 * i] | (b[2 + 3 * i] << 8)), b[3 + 3 * i]};
  }
  return out;
}

namespace {

Event error_event(std::string text) { return {"hid://error", Json(std::move(text))}; }

BankAssign decode_bank_assign(std::span<const uint8_t> p) {
  BankAssign b{p[0], {}};
  std::copy(p.begin() + 1, p.begin() + 10, b.assigns.begin());
  return b;
}

VizFrame decode_viz(std::span<const uint8_t> p) {
  // The color comes high byte first, unlike the parameter ids: F8 00 gives 0xF800.
  VizFrame v{p[0], p[1], static_cast<uint16_t>(p[2] << 8 | p[3]), p[4], p[5], {}};
  for (size_t i = 0; i < v.samples.size(); ++i) v.samples[i] = static_cast<int8_t>(p[6 + i]);
  return v;
}

TelemFrame decode_telemetry(std::span<const uint8_t> p) {
  return {static_cast<int8_t>(p[0]), static_cast<int8_t>(p[1]), p[2], static_cast<int8_t>(p[3]), p[4], p[5]};
}

}  // namespace

Event event_for_message(const Message& m) {
  const std::span<const uint8_t> p = m.payload;
  switch (m.type) {
    case type::kNotifyParam:
      if (auto list = decode_param_list(p)) return {"hid://notify-param", Json(*list)};
      return error_event("malformed NOTIFY_PARAM payload");
    case type::kNotifyPresetChange:
      // A reassembled payload always holds at least 58 bytes.
      return {"hid://preset-change", Json(PresetChange{p[0], p[1]})};
    case type::kNotifyBankAssign:
      if (p.size() < 10) return error_event("malformed NOTIFY_BANK_ASSIGN payload");
      return {"hid://bank-assign", Json(decode_bank_assign(p))};
    // The stream id is added to the base type, so 0 is the scope and 2 the telemetry; other ids
    // end in the default case.
    case type::kStreamData + 0:
      if (p.size() < 134) return error_event("malformed viz STREAM_DATA payload");
      return {"hid://viz-frame", Json(decode_viz(p))};
    case type::kStreamData + 2:
      if (p.size() < 6) return error_event("malformed telemetry STREAM_DATA payload");
      return {"hid://telem-frame", Json(decode_telemetry(p))};
    default: return {"hid://unknown", Json(m.type)};
  }
}

}  // namespace vorlane::link
