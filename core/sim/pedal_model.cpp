/*
 * Plays the part of the pedal towards a host: requests enter through handle() and are answered by
 * answer(), while other methods act as the player's hands on knobs and footswitches. What sounds
 * is the edit buffer, a copy of a slot's image that can change without touching the slot. Slot and
 * bank changes go through store(), which undoes them when saving fails; changes to the sound only
 * set unsaved_sound_ and wait for a later save. Messages are returned for the caller to send, and
 * time comes in as `now`, so fades and stream frames follow the caller's clock.
 */
#include "core/sim/pedal_model.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/sim/pedal_screen.hpp"
#include "core/sim/pedal_sound.hpp"
#include "core/sim/pedal_store.hpp"

namespace vorlane::sim {

namespace {

namespace type = link::type;
namespace status = link::status;

constexpr uint8_t kProtocolVersion = 2;
constexpr uint8_t kOlderProtocolVersion = 1;
constexpr uint16_t kProductId = 0x5750;
constexpr uint8_t kStorageMode = 0x01;
// In a bank table write this stands in place of a bank number: the table is replaced and the
// current bank stays as it was.
constexpr uint8_t kKeepBank = 255;
constexpr size_t kScopeModeId = 222;
constexpr uint8_t kLastScopeMode = 11;
// The time for the full way between 0 and 1; a fade that starts part-way is shorter.
constexpr auto kEngageFade = std::chrono::milliseconds(100);
// ids 180-221 (name and colour) are part of the image too; ids past the globals do not exist.
constexpr uint16_t kEndOfIds = kFirstGlobalId + kGlobalCount;

link::Message message(uint8_t type, uint8_t seq, link::Bytes payload) { return {type, seq, std::move(payload)}; }

// Carries the request's own sequence number back. Notifications and stream frames are numbered
// from notify_seq_ and frame_seq_ instead.
link::Message response(const link::Message& request, link::Bytes payload) {
  return message(static_cast<uint8_t>(request.type | type::kResponseBit), request.seq, std::move(payload));
}

Reply status_reply(const link::Message& request, uint8_t code) { return {{response(request, {code})}}; }

void append_le16(link::Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Does not check the length, so the caller must know that `at + 1` is inside. The bytes 0x01, 0x01
// give 257.
uint16_t le16(const link::Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The image at `at` of a request payload, if its checksum (after it, low byte first) is right.
std::optional<library::Image> checked_image(const link::Bytes& p, size_t at) {
  // The caller has already checked that the payload reaches past the image and its two checksum
  // bytes; nothing here would stop a read beyond the end.
  library::Image image;
  std::copy_n(p.begin() + at, image.size(), image.begin());
  if (le16(p, at + image.size()) != library::crc16_ccitt_false(image)) return std::nullopt;
  return image;
}

// The current bank comes first, then the table. The read answer, the notification and the write
// request share this layout.
link::Bytes bank_bytes(const link::BankAssign& banks) {
  link::Bytes out{banks.current_bank};
  out.insert(out.end(), banks.assigns.begin(), banks.assigns.end());
  return out;
}

// The position of a footswitch (0 L, 1 C, 2 R) within a bank of the table, which orders them C, L, R.
constexpr std::array<uint8_t, 3> kBankPosition{1, 0, 2};
// The footswitch pairs that switch banks, by the BANK SW setting (global 257): L+R, L+C, C+R.
constexpr std::array<std::array<uint8_t, 2>, 3> kBankPairs{{{0, 2}, {0, 1}, {1, 2}}};
constexpr uint8_t kBankCount = 3;
// An index into the globals, which are stored from kFirstGlobalId on, not an id.
constexpr size_t kBankSwitchGlobal = 1;  // id 257

// Requests the older firmware does not know.
bool newer_request(uint8_t t) {
  return t == type::kStatusRead || t == type::kEngageCtrl || t == type::kBankAssignRead || t == type::kBankAssignWrite;
}

}  // namespace

// The older_firmware option wins over the version in a kept state, so it is applied last. The
// options have been moved from by then, hence options_ in the body.
PedalModel::PedalModel(PedalModelOptions options, Clock::time_point now)
    : options_(std::move(options)), start_(now), engage_changed_(now) {
  std::optional<PedalState> kept;
  if (options_.state_folder) kept = load_pedal_state(*options_.state_folder);
  state_ = kept ? *kept : factory_state(kCurrentFirmware);
  if (options_.older_firmware) state_.firmware = kOlderFirmware;
}

// Recalls and edits of the sound do not save by themselves; this writes out what no later save has
// picked up.
PedalModel::~PedalModel() {
  if (unsaved_sound_) save();
}

Reply PedalModel::handle(const link::Message& request, Clock::time_point now) {
  if (request.type == 0 || request.type > 0x3F) return {};  // not a request: the pedal ignores it
  if (older() && newer_request(request.type)) return status_reply(request, status::kUnsupported);
  return answer(request, now);
}

// The first payload bytes are read without a size check, which the minimum chunk length allows.
// Requests that carry an image or a counted list can reach further and check their size
// themselves.
Reply PedalModel::answer(const link::Message& request, Clock::time_point now) {
  const link::Bytes& p = request.payload;  // reassembled: at least one chunk of 58 bytes
  const auto ok = [&](link::Bytes rest = {}) {
    rest.insert(rest.begin(), status::kOk);
    return Reply{{response(request, std::move(rest))}};
  };
  const auto bad_arg = [&] { return status_reply(request, status::kBadArg); };

  switch (request.type) {
    case type::kEcho:
      // The pedal does not know the payload's length: it sends back every chunk it got.
      return {{response(request, p)}};

    case type::kDeviceInfo: {
      const FirmwareVersion& fw = state_.firmware;
      link::Bytes info{older() ? kOlderProtocolVersion : kProtocolVersion, fw.major, fw.minor, fw.patch, 0};
      append_le16(info, kProductId);
      info.insert(info.end(), {0, 0});  // self-check counters of a healthy pedal
      return ok(std::move(info));
    }

    case type::kPresetMetaRead: {
      if (p[0] >= kSlotCount) return bad_arg();
      const Slot& slot = state_.slots[p[0]];
      link::Bytes meta{p[0], static_cast<uint8_t>(slot.exists ? 1 : 0)};
      // An empty slot shows a default image's name and colour, not whatever its stored image still
      // holds.
      const library::Image shown = slot.exists ? slot.image : library::Image{};
      meta.insert(meta.end(), shown.begin() + library::kNameOffset,
                  shown.begin() + library::kNameOffset + library::kNameLength + 2);  // name, then colour
      return ok(std::move(meta));
    }

    case type::kPresetRead:
      if (p[0] >= kSlotCount) return bad_arg();
      return {{response(request, image_response({status::kOk, p[0]}, state_.slots[p[0]].image))}};

    case type::kPresetWrite: {
      // The slot byte, the image and two checksum bytes must all be there before checked_image()
      // may read them.
      if (p.size() < 1 + library::kImageSize + 2 || p[0] >= kSlotCount) return bad_arg();
      const auto image = checked_image(p, 1);
      if (!image) return status_reply(request, status::kCrcError);
      const Status stored = store([&](PedalState& s) { s.slots[p[0]] = {true, *image}; });
      return stored ? ok() : status_reply(request, status::kStorageError);
    }

    case type::kPresetRecall: {
      if (p[0] >= kSlotCount || p[1] >= 3) return bad_arg();
      Reply reply = ok();
      // The response is already in the reply, so the host gets it before the notification of the
      // change.
      reply.messages.push_back(play(p[0], p[1], kCauseHidRecall, now));
      return reply;
    }

    case type::kEditBufferRead: return {{response(request, image_response({status::kOk}, state_.edit_buffer))}};

    case type::kEditBufferWrite: {
      if (p.size() < library::kImageSize + 2) return bad_arg();
      const auto image = checked_image(p, 0);
      if (!image) return status_reply(request, status::kCrcError);
      // The slot this sound came from stays as it is; only kPresetWrite puts an image from the
      // host into a slot.
      state_.edit_buffer = *image;
      unsaved_sound_ = true;
      return ok();
    }

    case type::kBankAssignRead: return ok(bank_bytes(state_.banks));

    case type::kBankAssignWrite: {
      const bool bank_ok = p[0] < 3 || p[0] == kKeepBank;
      // Bytes 1 to 9 are the slots of three banks with three footswitches each. They are checked
      // here because play() later uses them as indexes unchecked.
      if (!bank_ok || std::any_of(p.begin() + 1, p.begin() + 10, [](uint8_t s) { return s >= kSlotCount; })) {
        return bad_arg();
      }
      const Status stored = store([&](PedalState& s) {
        if (p[0] != kKeepBank) s.banks.current_bank = p[0];
        std::copy_n(p.begin() + 1, s.banks.assigns.size(), s.banks.assigns.begin());
      });
      if (!stored) return status_reply(request, status::kStorageError);
      Reply reply = ok();
      // Built from the state after the change, so the host sees the real current bank even when it
      // sent kKeepBank.
      reply.messages.push_back(message(type::kNotifyBankAssign, notify_seq_++, bank_bytes(state_.banks)));
      return reply;
    }

    case type::kModeSwitch: {
      if (p[0] != kStorageMode) return bad_arg();
      Reply reply = ok();
      // The model does not switch modes itself; the caller must act on this once the messages are
      // sent.
      reply.afterwards = Afterwards::leave_hid;
      return reply;
    }

    case type::kReboot: return {{}, Afterwards::restart};  // it restarts before it answers

    case type::kEngageCtrl: set_engaged(p[0] != 0, now); return ok();

    case type::kStatusRead: return ok({state_.current_slot, status_bits(state_)});

    case type::kParamSet: {
      const size_t n = p[0];
      // A count byte, then three bytes a pair: id low, id high, value. One chunk of 58 bytes holds
      // 19 pairs, as 1 + 3 * 19 = 58; a larger count needs a longer payload.
      if (n == 0 || 1 + 3 * n > p.size()) return bad_arg();
      // All or nothing: every pair is checked before any is applied.
      for (size_t i = 0; i < n; ++i) {
        // For the second pair (i = 1) the id is at bytes 4 and 5 and the value at byte 6.
        if (!param_ok(le16(p, 1 + 3 * i), p[3 + 3 * i])) return bad_arg();
      }
      bool globals = false;
      // A single global id sends the whole list through store(), so sound parameters beside it are
      // saved, or undone, together with it.
      for (size_t i = 0; i < n; ++i) globals = globals || le16(p, 1 + 3 * i) >= kFirstGlobalId;
      // The argument is ignored because set_param() works on state_, the very object store()
      // passes in and restores on failure.
      const auto apply = [&](PedalState&) {
        for (size_t i = 0; i < n; ++i) set_param(le16(p, 1 + 3 * i), p[3 + 3 * i]);
      };
      // Global settings are stored at once; sound parameters only change what plays.
      if (!globals) {
        apply(state_);
        return ok();
      }
      return store(apply) ? ok() : status_reply(request, status::kStorageError);
    }

    case type::kParamGet: {
      const size_t n = p[0];
      // The answer must fit one chunk too: status, count and three bytes a pair. With 58 bytes, 18
      // pairs take 56 and 19 would need 59.
      if (n == 0 || 1 + 2 * n > p.size() || 2 + 3 * n > link::kChunkPayload) return bad_arg();
      link::Bytes pairs{static_cast<uint8_t>(n)};
      for (size_t i = 0; i < n; ++i) {
        const uint16_t id = le16(p, 1 + 2 * i);
        const bool global = id >= kFirstGlobalId;
        // One id that cannot be read refuses the whole request; the pairs gathered so far are
        // dropped.
        if (id >= kEndOfIds || (global && older())) return bad_arg();
        append_le16(pairs, id);
        pairs.push_back(global ? state_.globals[id - kFirstGlobalId] : state_.edit_buffer[id]);
      }
      return ok(std::move(pairs));
    }

    case type::kStreamSubscribe:
      if (!streams_.subscribe(p[0], p[1] != 0, p[2], now)) return bad_arg();
      return ok();

    case type::kScreenCapture: {
      // The screen stands still while it is sent: one picture, then one byte of padding.
      link::Bytes screen = draw_screen(state_, scope_view(state_.edit_buffer, seconds(now), engage_level(now)));
      screen.push_back(0);
      return ok(std::move(screen));
    }

    default: return status_reply(request, status::kUnsupported);
  }
}

std::vector<link::Message> PedalModel::take_due_frames(Clock::time_point now) {
  std::vector<link::Message> frames;
  for (uint8_t id : streams_.take_due(now)) {
    link::Bytes payload;
    if (id == kScopeStreamId) {
      // Taken once, so that the drawn samples and the level reported in the frame belong to the
      // same moment of the fade.
      const double engage = engage_level(now);
      const ScopeView view = scope_view(state_.edit_buffer, seconds(now), engage);
      // The scope mode is capped because param_ok() lets any byte into the edit buffer. The level
      // is cut down to a byte: 0.5 becomes 127.
      link::VizFrame frame{.viz_type = std::min(state_.edit_buffer[kScopeModeId], kLastScopeMode),
                           .engage_level = static_cast<uint8_t>(engage * 255),
                           .color = library::image_color(state_.edit_buffer),
                           .rms = view.rms,
                           // Older firmware sends no status bits: bit 7 clear.
                           .state = older() ? uint8_t{0} : status_bits(state_),
                           .samples = view.samples};
      payload = scope_payload(frame);
    } else {
      payload = telemetry_payload(telemetry(state_.edit_buffer, seconds(now)));
    }
    frames.push_back(message(static_cast<uint8_t>(type::kStreamData + id), frame_seq_++, std::move(payload)));
  }
  return frames;
}

// Wraps a payload of the caller's choice, using the same counter as take_due_frames() so that the
// numbering runs on without a break.
link::Message PedalModel::stream_frame(uint8_t stream_id, link::Bytes payload) {
  return message(static_cast<uint8_t>(type::kStreamData + stream_id), frame_seq_++, std::move(payload));
}

// Subscriptions and a held footswitch do not outlast a restart. The message counters and the start
// time behind seconds() carry on.
void PedalModel::restart() {
  power_up(state_);
  streams_.clear();
  engage_from_ = 0;
  held_.reset();
}

Result<link::Message> PedalModel::turn_knob(uint16_t id, uint8_t value) {
  if (id >= kEndOfIds) return fail(fmt::format("the pedal has no parameter {} (ids 0–{})", id, kEndOfIds - 1));
  if (id >= kFirstGlobalId && older()) {
    return fail(fmt::format("firmware {}.{}.{} has no global settings (id {})", state_.firmware.major,
                            state_.firmware.minor, state_.firmware.patch, id));
  }
  // Sound parameters take any value, so a refusal here is always about a global id, and the index
  // into kGlobalMax below is valid.
  if (!param_ok(id, value)) {
    return fail(fmt::format("global {} takes 0–{}, got {}", id, kGlobalMax[id - kFirstGlobalId], value));
  }
  set_param(id, value);
  // The same layout as a parameter list from the host, with a count of one.
  link::Bytes pairs{1};
  append_le16(pairs, id);
  pairs.push_back(value);
  return message(type::kNotifyParam, notify_seq_++, std::move(pairs));
}

// The footswitch must be 0, 1 or 2, since it indexes kBankPosition. A hold only remembers the
// footswitch; what it means is decided by the next press.
Result<std::vector<link::Message>> PedalModel::press_footswitch(uint8_t footswitch, bool hold, Clock::time_point now) {
  if (held_ && *held_ != footswitch) {
    // Sorted to match kBankPairs, whichever was held first: R held, then L, gives {0, 2}, the pair
    // of setting 0. Any other pair does nothing, and either way the hold is used up and no preset
    // is played.
    const std::array<uint8_t, 2> pair{std::min(*held_, footswitch), std::max(*held_, footswitch)};
    held_.reset();
    const uint8_t bank_switch = state_.globals[kBankSwitchGlobal];
    if (bank_switch < kBankPairs.size() && pair == kBankPairs[bank_switch]) return next_bank();
    return std::vector<link::Message>{};
  }
  if (hold) {
    held_ = footswitch;
    return std::vector<link::Message>{};
  }
  held_.reset();
  // Pressing the footswitch that is already playing turns the effect off. Pressing it again falls
  // through to play(), which loads the slot afresh and drops edits made to the sound.
  if (state_.engaged && state_.footswitch == footswitch) {
    set_engaged(false, now);
    return std::vector<link::Message>{};
  }
  const uint8_t bank = state_.banks.current_bank < kBankCount ? state_.banks.current_bank : 0;
  // In bank 1, footswitch L (0) has position 1, so the slot is entry 1 * 3 + 1 = 4. The fallback
  // to bank 0 above keeps the index inside the table.
  const uint8_t slot = state_.banks.assigns[bank * 3 + kBankPosition[footswitch]];
  return std::vector<link::Message>{play(slot, footswitch, kCauseOnPedal, now)};
}

// The slot must be below kSlotCount, as play() does not check it. The footswitch last played stays
// the active one.
link::Message PedalModel::recall(uint8_t slot, Clock::time_point now) {
  return play(slot, state_.footswitch, kCauseOnPedal, now);
}

std::vector<link::Message> PedalModel::set_sample_editing(bool on) {
  // Worked out before the flag is overwritten. Only the step from on to off tells the host, and
  // only when a slot is current.
  const bool leaving = state_.sample_editing && !on;
  state_.sample_editing = on;
  if (!leaving || state_.current_slot == kNoSlot) return {};
  return {message(type::kNotifyPresetChange, notify_seq_++, {state_.current_slot, kCauseOnPedal})};
}

Status PedalModel::install_firmware(FirmwareVersion version) {
  state_.firmware = version;
  return save();
}

Status PedalModel::alter_slot(uint8_t slot, uint8_t offset, uint8_t value) {
  if (slot >= kSlotCount) return fail(fmt::format("the pedal has no slot {} (slots 0–{})", slot, kSlotCount - 1));
  if (!state_.slots[slot].exists) return fail(fmt::format("slot {} of the pedal is empty", slot));
  // The edit buffer keeps its copy, so the change is not heard until the slot is played again.
  // Reads of the slot still carry a matching checksum, as it is computed when sending.
  return store([&](PedalState& s) { s.slots[slot].image[offset] = value; });
}

link::Message PedalModel::play(uint8_t slot, uint8_t footswitch, uint8_t cause, Clock::time_point now) {
  state_.edit_buffer = state_.slots[slot].image;
  state_.current_slot = slot;
  state_.footswitch = footswitch;
  set_engaged(true, now);
  unsaved_sound_ = true;
  return message(type::kNotifyPresetChange, notify_seq_++, {slot, cause});
}

// Wraps from bank 2 to 0. The sound goes on unchanged; the new bank counts from the next
// footswitch press.
Result<std::vector<link::Message>> PedalModel::next_bank() {
  const Status stored = store([](PedalState& s) { s.banks.current_bank = (s.banks.current_bank + 1) % kBankCount; });
  if (!stored) return fail(stored.error());
  // Older firmware has a bank table but does not tell the host about it.
  if (older()) return std::vector<link::Message>{};
  return std::vector<link::Message>{message(type::kNotifyBankAssign, notify_seq_++, bank_bytes(state_.banks))};
}

link::Bytes PedalModel::image_response(link::Bytes head, const library::Image& image) {
  head.insert(head.end(), image.begin(), image.end());
  // A checksum set in bad_checksum_ replaces the right one for a single answer and is then
  // cleared. The head is not part of the checksum.
  append_le16(head, bad_checksum_.value_or(library::crc16_ccitt_false(image)));
  bad_checksum_.reset();
  return head;
}

bool PedalModel::param_ok(uint16_t id, uint8_t value) const {
  if (id < kFirstGlobalId) return true;
  // The range test comes first because it guards the index into kGlobalMax.
  return id < kEndOfIds && !older() && value <= kGlobalMax[id - kFirstGlobalId];
}

// Checks nothing: callers ask param_ok() first. A global does not mark the sound unsaved, so
// saving it is up to the caller.
void PedalModel::set_param(uint16_t id, uint8_t value) {
  if (id < kFirstGlobalId) {
    state_.edit_buffer[id] = value;
    unsaved_sound_ = true;
  } else {
    state_.globals[id - kFirstGlobalId] = value;
  }
}

void PedalModel::set_engaged(bool engaged, Clock::time_point now) {
  if (engaged == state_.engaged) return;
  // The level must be read before the two fields below change, as engage_level() uses both.
  // Switched off 30 ms into a fade from 0, the fade turns round at 0.3 and reaches 0.2 after 10 ms
  // more, without a jump.
  engage_from_ = engage_level(now);
  engage_changed_ = now;
  state_.engaged = engaged;
}

double PedalModel::engage_level(Clock::time_point now) const {
  // Dividing two durations gives a plain ratio: 50 ms of a 100 ms fade is 0.5. Long after the
  // change it is far above 1, which the clamp takes care of.
  const double moved = std::chrono::duration<double>(now - engage_changed_) / kEngageFade;
  return std::clamp(state_.engaged ? engage_from_ + moved : engage_from_ - moved, 0.0, 1.0);
}

double PedalModel::seconds(Clock::time_point now) const { return std::chrono::duration<double>(now - start_).count(); }

Status PedalModel::store(const std::function<void(PedalState&)>& change) {
  // The whole state is copied, so a change that touches several fields is undone completely.
  // Without a state folder saving succeeds at once and the change lives in memory only.
  PedalState before = state_;
  change(state_);
  Status saved = save();
  if (!saved) state_ = std::move(before);
  return saved;
}

Status PedalModel::save() {
  if (!options_.state_folder) return {};
  if (Status saved = save_pedal_state(*options_.state_folder, state_); !saved) return saved;
  // Cleared only after a successful save, so that after a failure the destructor still tries
  // again.
  unsaved_sound_ = false;
  return {};
}

}  // namespace vorlane::sim
