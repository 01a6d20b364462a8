/*
 * Lets a script or test play the virtual pedal and its drive through "sim." operations on the
 * Bridge. Each operation with arguments checks them with the helpers here, stops at the first bad
 * one with an error, and only then calls the pedal or drive. Operations that change what a player
 * would see answer with panel(), read after the change; others answer null, a version, a count
 * table or the eject result. Nothing is added unless the App has both a virtual pedal and a
 * virtual drive.
 */
#include "core/doors/sim_ops.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "core/app.hpp"
#include "core/args.hpp"
#include "core/bridge.hpp"
#include "core/link/codec.hpp"
#include "core/text.hpp"

namespace vorlane::doors {

namespace {

// The position is the footswitch number: footswitch_arg turns "R" into 2 and panel turns 2 back
// into "R", so reordering the names changes which switch is pressed.
constexpr std::array<std::string_view, 3> kSwitchNames{"L", "C", "R"};
// These must match the keys that faults_arg reads: a name only listed here would be accepted and
// ignored, and one only read there would be refused as unknown.
constexpr std::array<std::string_view, 7> kFaultNames{"drop_responses", "lose_responses", "damage_reports", "delay_ms",
                                                      "status",         "short_response", "bad_checksum"};

// An operation's argument, checked as the command table checks a command's.
template <class T>
Result<T> arg(const Json& args, const char* key, std::string_view op) {
  return args::take<T>(args, key, op, "operation");
}

Result<uint8_t> footswitch_arg(const Json& args, std::string_view op) {
  auto name = arg<std::string>(args, "switch", op);
  if (!name) return fail(name.error());
  const auto found = std::ranges::find(kSwitchNames, *name);
  if (found == kSwitchNames.end()) {
    return fail(fmt::format(R"(invalid argument `switch` of operation `{}`: expected "L", "C" or "R", got {})", op,
                            quoted_form(*name)));
  }
  return static_cast<uint8_t>(found - kSwitchNames.begin());
}

// One of the pedal's 128 slots.
Result<uint8_t> slot_arg(const Json& args, std::string_view op) {
  const auto slot = arg<uint8_t>(args, "slot", op);
  if (!slot) return fail(slot.error());
  // A byte can hold more than there are slots, so the range needs this second check: 127 passes
  // and 128 is refused.
  if (*slot >= sim::kSlotCount) {
    return fail(fmt::format("invalid argument `slot` of operation `{}`: expected an integer from 0 to {}, got {}", op,
                            sim::kSlotCount - 1, *slot));
  }
  return slot;
}

// A share from 0 to 1; missing or null is 0.
Result<double> share_arg(const Json& args, const char* key, std::string_view op) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return 0.0;
  // The type is tested first so that only a number is converted. Both ends are allowed, and whole
  // numbers count too: 1 means every time.
  if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > 1) {
    return fail(fmt::format("invalid argument `{}` of operation `{}`: expected a number from 0 to 1, got {}", key, op,
                            args::describe(*it)));
  }
  return it->get<double>();
}

// "MAJOR.MINOR.PATCH", each from 0 to 255.
std::optional<sim::FirmwareVersion> parse_version(std::string_view text) {
  std::array<uint8_t, 3> parts{};
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  for (size_t i = 0; i < parts.size(); ++i) {
    // Every part but the first needs a dot before it, and the test also steps past that dot.
    if (i > 0 && (at == end || *at++ != '.')) return std::nullopt;
    // An empty part, as in "1..2", stops here, and so does text that ends after a dot.
    if (at == end || *at < '0' || *at > '9') return std::nullopt;
    // Parsing straight into a byte enforces the upper bound: 256 is reported as out of range
    // instead of wrapping to 0.
    const auto [next, ec] = std::from_chars(at, end, parts[i]);
    if (ec != std::errc()) return std::nullopt;
    at = next;
  }
  if (at != end) return std::nullopt;
  return sim::FirmwareVersion{parts[0], parts[1], parts[2]};
}

Result<sim::FirmwareVersion> version_arg(const Json& args, std::string_view op) {
  auto text = arg<std::string>(args, "version", op);
  if (!text) return fail(text.error());
  // Only the exact lower-case word is the shortcut; "Old" goes on to parse_version and is refused.
  if (*text == "old") return sim::kOlderFirmware;
  if (auto version = parse_version(*text)) return *version;
  return fail(fmt::format(R"(invalid argument `version` of operation `{}`: expected "old" or MAJOR.MINOR.PATCH )"
                          "with numbers from 0 to 255, got {}",
                          op, quoted_form(*text)));
}

// The faults given; every one left out is off.
Result<sim::Faults> faults_arg(const Json& args, std::string_view op) {
  // Unknown names are refused before any value is read, since a misspelt fault would otherwise
  // just stay off and the test using it would prove nothing.
  for (const auto& item : args.items()) {
    if (std::ranges::find(kFaultNames, item.key()) == kFaultNames.end()) {
      return fail(fmt::format("unknown fault `{}` for operation `{}`; the faults are {}", item.key(), op,
                              fmt::join(kFaultNames, ", ")));
    }
  }
  sim::Faults faults;
  // Two layers are at work here and below: the Result says whether the argument is well formed,
  // the optional inside it whether one was given.
  auto drop = arg<std::optional<uint16_t>>(args, "drop_responses", op);
  if (!drop) return fail(drop.error());
  faults.drop_responses = drop->value_or(0);
  auto lose = share_arg(args, "lose_responses", op);
  if (!lose) return fail(lose.error());
  // This share goes into `loss.drop_responses`, a different field from the count `drop_responses`
  // set above.
  faults.loss.drop_responses = *lose;
  auto damage = share_arg(args, "damage_reports", op);
  if (!damage) return fail(damage.error());
  faults.loss.corrupt_reports = *damage;
  auto delay = arg<std::optional<uint16_t>>(args, "delay_ms", op);
  if (!delay) return fail(delay.error());
  faults.delay = std::chrono::milliseconds(delay->value_or(0));
  auto status = arg<std::optional<uint8_t>>(args, "status", op);
  if (!status) return fail(status.error());
  // The optional is passed on whole, so a given status of 0 stays distinct from none.
  faults.status = *status;
  auto cut = arg<std::optional<uint16_t>>(args, "short_response", op);
  if (!cut) return fail(cut.error());
  // The first star opens the Result, the second the optional; without a value the field keeps its
  // default.
  if (*cut) faults.short_response = **cut;
  auto checksum = arg<std::optional<uint16_t>>(args, "bad_checksum", op);
  if (!checksum) return fail(checksum.error());
  faults.bad_checksum = *checksum;
  return faults;
}

// What a player sees on the pedal after playing it.
Json panel(const sim::VirtualPedal& pedal) {
  const sim::PedalState state = pedal.state();
  const auto held = pedal.held_footswitch();
  Json j = Json::object();
  j["slot"] = state.current_slot;
  j["bank"] = state.banks.current_bank;
  // The remainder keeps the index within the three names whatever number the state holds.
  j["footswitch"] = kSwitchNames[state.footswitch % kSwitchNames.size()];
  j["bypassed"] = !state.engaged;
  j["sample_editing"] = state.sample_editing;
  // Both branches are made Json so that the expression has one type; null means that no footswitch
  // is held.
  j["held"] = held ? Json(kSwitchNames[*held]) : Json(nullptr);
  return j;
}

std::string version_text(const sim::FirmwareVersion& v) { return fmt::format("{}.{}.{}", v.major, v.minor, v.patch); }

// The highest stream id whose STREAM_DATA type (0xD0 plus the id) fits in a byte.
constexpr uint8_t kLastStreamId = 0xFF - link::type::kStreamData;

// A stream frame of the player's choosing, for tests that need a known picture or a malformed frame: the
// pedal's own frames go on unless the streams are stalled.
void add_stream_frame_op(Bridge& bridge, sim::VirtualPedal* pedal) {
  bridge.add_op("sim.send_stream_frame", [pedal](const Json& args) -> Result<Json> {
    const std::string_view op = "sim.send_stream_frame";
    const auto stream = arg<uint8_t>(args, "stream", op);
    if (!stream) return fail(stream.error());
    // With 0xD0 as the base the last id is 47, whose type is 0xFF; 48 would no longer fit in the
    // byte.
    if (*stream > kLastStreamId) {
      return fail(fmt::format("invalid argument `stream` of operation `{}`: expected an integer from 0 to {}, got {}",
                              op, kLastStreamId, *stream));
    }
    const auto payload = arg<args::Bytes>(args, "payload", op);
    if (!payload) return fail(payload.error());
    if (payload->size() > link::kMaxPayload) {
      return fail(fmt::format("invalid argument `payload` of operation `{}`: at most {} bytes, got {}", op,
                              link::kMaxPayload, payload->size()));
    }
    // The pedal can still refuse a frame that passed both limits, and its own text is then the
    // error.
    if (Status sent = pedal->send_stream_frame(*stream, *payload); !sent) return fail(sent.error());
    return nullptr;
  });
}

}  // namespace

// The operations keep plain pointers to the pedal and drive, which must stay alive for as long as
// the bridge can call them.
void add_sim_ops(Bridge& bridge, App& app) {
  sim::VirtualPedal* const pedal = app.virtual_pedal();
  sim::VirtualDrive* const drive = app.virtual_drive();
  if (!pedal || !drive) return;

  bridge.add_op("sim.turn_knob", [pedal](const Json& args) -> Result<Json> {
    const std::string_view op = "sim.turn_knob";
    const auto id = arg<uint16_t>(args, "id", op);
    if (!id) return fail(id.error());
    const auto value = arg<uint8_t>(args, "value", op);
    if (!value) return fail(value.error());
    if (Status turned = pedal->turn_knob(*id, *value); !turned) return fail(turned.error());
    return nullptr;
  });
  bridge.add_op("sim.press_footswitch", [pedal](const Json& args) -> Result<Json> {
    const std::string_view op = "sim.press_footswitch";
    const auto footswitch = footswitch_arg(args, op);
    if (!footswitch) return fail(footswitch.error());
    const auto hold = arg<std::optional<bool>>(args, "hold", op);
    if (!hold) return fail(hold.error());
    // A press without `hold` counts as a short one.
    if (Status pressed = pedal->press_footswitch(*footswitch, hold->value_or(false)); !pressed) {
      return fail(pressed.error());
    }
    return panel(*pedal);
  });
  bridge.add_op("sim.recall", [pedal](const Json& args) -> Result<Json> {
    const auto slot = slot_arg(args, "sim.recall");
    if (!slot) return fail(slot.error());
    pedal->recall(*slot);
    return panel(*pedal);
  });
  bridge.add_op("sim.corrupt_slot", [pedal](const Json& args) -> Result<Json> {
    const std::string_view op = "sim.corrupt_slot";
    const auto slot = slot_arg(args, op);
    if (!slot) return fail(slot.error());
    const auto offset = arg<std::optional<uint8_t>>(args, "offset", op);
    if (!offset) return fail(offset.error());
    const auto value = arg<std::optional<uint8_t>>(args, "value", op);
    if (!value) return fail(value.error());
    // A left-out offset means byte 0. The step to the next value wraps within a byte, so 0xFF
    // becomes 0x00 and still differs.
    const uint8_t at = offset->value_or(0);
    // Without a value the byte moves by one: a change that is surely seen.
    const uint8_t changed = value->value_or(static_cast<uint8_t>(pedal->state().slots[*slot].image[at] + 1));
    if (Status altered = pedal->alter_slot(*slot, at, changed); !altered) return fail(altered.error());
    return nullptr;
  });
  bridge.add_op("sim.set_bypass", [pedal](const Json& args) -> Result<Json> {
    const auto on = arg<bool>(args, "on", "sim.set_bypass");
    if (!on) return fail(on.error());
    pedal->set_bypassed(*on);
    return panel(*pedal);
  });
  bridge.add_op("sim.set_sample_editing", [pedal](const Json& args) -> Result<Json> {
    const auto on = arg<bool>(args, "on", "sim.set_sample_editing");
    if (!on) return fail(on.error());
    pedal->set_sample_editing(*on);
    return panel(*pedal);
  });
  bridge.add_op("sim.unplug", [pedal](const Json&) -> Result<Json> {
    pedal->unplug();
    return nullptr;
  });
  bridge.add_op("sim.replug", [pedal](const Json&) -> Result<Json> {
    pedal->replug();
    return nullptr;
  });
  bridge.add_op("sim.stall_streams", [pedal](const Json& args) -> Result<Json> {
    const auto on = arg<bool>(args, "on", "sim.stall_streams");
    if (!on) return fail(on.error());
    pedal->stall_streams(*on);
    return nullptr;
  });
  bridge.add_op("sim.set_firmware", [pedal](const Json& args) -> Result<Json> {
    const auto version = version_arg(args, "sim.set_firmware");
    if (!version) return fail(version.error());
    // A failure here does not mean that the old version is still running: the new one is in force
    // and only saving it failed, as the error says.
    if (Status set = pedal->set_firmware(*version); !set) {
      return fail(fmt::format("firmware {} runs, but the virtual pedal could not save it: {}", version_text(*version),
                              set.error()));
    }
    return version_text(*version);
  });
  bridge.add_op("sim.set_faults", [pedal](const Json& args) -> Result<Json> {
    // The whole set is checked before the pedal sees any of it, so one bad value leaves the
    // present faults as they were.
    const auto faults = faults_arg(args, "sim.set_faults");
    if (!faults) return fail(faults.error());
    pedal->set_faults(*faults);
    return nullptr;
  });
  bridge.add_op("sim.request_counts", [pedal](const Json&) -> Result<Json> {
    Json counts = Json::object();
    const auto all = pedal->request_counts();
    // The index is the request type, written as two hex digits: 10 becomes "0x0A". Types never
    // requested are left out, so a pedal that has had no requests gives an empty object.
    for (size_t type = 0; type < all.size(); ++type) {
      if (all[type] > 0) counts[fmt::format("0x{:02X}", type)] = all[type];
    }
    return counts;
  });
  bridge.add_op("sim.set_restart_time", [pedal](const Json& args) -> Result<Json> {
    // The 16-bit type caps the time at 65535 ms, a little over a minute.
    const auto ms = arg<uint16_t>(args, "ms", "sim.set_restart_time");
    if (!ms) return fail(ms.error());
    pedal->set_restart_time(std::chrono::milliseconds(*ms));
    return nullptr;
  });
  bridge.add_op("sim.break_drive_writes", [drive](const Json& args) -> Result<Json> {
    const auto after = arg<std::optional<uint64_t>>(args, "after", "sim.break_drive_writes");
    if (!after) return fail(after.error());
    // A left-out `after` reaches the drive as an empty optional, which is not the same as 0; the
    // next operation, in contrast, requires a number.
    drive->break_writes_after(*after);
    return nullptr;
  });
  bridge.add_op("sim.break_next_drive_write", [drive](const Json& args) -> Result<Json> {
    const auto after = arg<uint64_t>(args, "after", "sim.break_next_drive_write");
    if (!after) return fail(after.error());
    drive->break_next_write_after(*after);
    return nullptr;
  });
  bridge.add_op("sim.eject_drive", [drive](const Json&) -> Result<Json> {
    // Failing to read the status and finding no mounted drive are separate errors, and neither
    // goes on to eject.
    const auto mounted = drive->msc_status();
    if (!mounted) return fail(mounted.error());
    if (!*mounted) return fail("the virtual pedal's drive is not mounted");
    auto ejected = drive->msc_eject();
    if (!ejected) return fail(ejected.error());
    // A successful eject may carry a value or none; none is answered as null and is not an error.
    return *ejected ? Json(**ejected) : Json(nullptr);
  });
  add_stream_frame_op(bridge, pedal);
}

}  // namespace vorlane::doors
