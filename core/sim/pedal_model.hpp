#pragma once
// The pedal's side of the protocol: what it answers to each request, what it announces unasked (preset changes,
// bank tables, its own knobs) and the stream frames it sends. Used by one thread at a time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/link/codec.hpp"
#include "core/result.hpp"
#include "core/sim/pedal_state.hpp"
#include "core/sim/pedal_streams.hpp"

namespace vorlane::sim {

struct PedalModelOptions {
  // Where the pedal keeps its memory between runs; none: a factory pedal each time, nothing saved.
  std::optional<std::filesystem::path> state_folder{};
  // Starts with firmware from before STATUS_READ, ENGAGE_CTRL, the bank table and the global settings.
  bool older_firmware = false;
};

// Who made the pedal change its preset, as NOTIFY_PRESET_CHANGE tells it.
inline constexpr uint8_t kCauseOnPedal = 0;
inline constexpr uint8_t kCauseHidRecall = 2;

// What becomes of the pedal's USB side after a request.
enum class Afterwards {
  stay,
  leave_hid,  // MODE_SWITCH: it becomes a drive
  restart,    // REBOOT: it is gone for a moment and comes back powered up
};

struct Reply {
  std::vector<link::Message> messages;  // the response first, then the notifications it causes
  Afterwards afterwards = Afterwards::stay;
};

class PedalModel {
 public:
  explicit PedalModel(PedalModelOptions options, Clock::time_point now = Clock::now());
  ~PedalModel();
  PedalModel(const PedalModel&) = delete;
  PedalModel& operator=(const PedalModel&) = delete;

  Reply handle(const link::Message& request, Clock::time_point now);

  std::optional<Clock::time_point> next_frame_due() const { return streams_.next_due(); }
  std::vector<link::Message> take_due_frames(Clock::time_point now);
  // A STREAM_DATA message of this stream (id up to 47) carrying exactly these bytes, numbered among the
  // streamed frames so the two never share a SEQ on the way.
  link::Message stream_frame(uint8_t stream_id, link::Bytes payload);

  // Power lost and back: what a power cycle forgets is forgotten, streams are off.
  void restart();
  // Streams end when the pedal leaves HID mode.
  void leave_hid() { streams_.clear(); }

  // What a player does on the pedal itself. Each gives the notifications the pedal sends about it.
  // A knob turned (or a global setting changed in its menu): the sound changes, NOTIFY_PARAM announces it.
  // Errors name an id the pedal does not have and a value past a global setting's range.
  Result<link::Message> turn_knob(uint16_t id, uint8_t value);
  // A footswitch (0 L, 1 C, 2 R) stepped on. A switch acts when it is let go: `hold` keeps it down, and a second
  // switch pressed meanwhile makes the two a pair, which steps to the next bank when it is the pair the BANK SW
  // setting names (NOTIFY_BANK_ASSIGN) and does nothing otherwise. Alone, the lit switch bypasses and any other
  // recalls the slot it has in the current bank (NOTIFY_PRESET_CHANGE, cause 0). Error: the memory failing.
  Result<std::vector<link::Message>> press_footswitch(uint8_t footswitch, bool hold, Clock::time_point now);
  // A preset chosen on the pedal: it plays on the active footswitch, engaged.
  link::Message recall(uint8_t slot, Clock::time_point now);
  void set_bypassed(bool bypassed, Clock::time_point now) { set_engaged(!bypassed, now); }
  // Leaving the sample-editing screen, the pedal announces the preset it returns to (when it has one).
  std::vector<link::Message> set_sample_editing(bool on);
  // A firmware now installed, by its bootloader or a test; kept over power cycles. Its version decides which
  // requests the pedal knows. On an error (its memory failing) it runs that firmware until it is restarted.
  Status install_firmware(FirmwareVersion version);
  // A stored preset changed behind the host's back, as a firmware update that moves a parameter might: byte
  // `offset` of the slot's image becomes `value`. Errors: a slot out of range or empty, the memory failing.
  Status alter_slot(uint8_t slot, uint8_t offset, uint8_t value);
  // The next image read carries this checksum instead of the right one; none: the right one.
  void corrupt_next_checksum(std::optional<uint16_t> stored) { bad_checksum_ = stored; }
  // The footswitch held down, if any.
  std::optional<uint8_t> held_footswitch() const { return held_; }

  const PedalState& state() const { return state_; }

 private:
  Reply answer(const link::Message& request, Clock::time_point now);
  link::Bytes image_response(link::Bytes head, const library::Image& image);
  bool older() const { return is_older_firmware(state_.firmware); }
  link::Message play(uint8_t slot, uint8_t footswitch, uint8_t cause, Clock::time_point now);
  Result<std::vector<link::Message>> next_bank();
  bool param_ok(uint16_t id, uint8_t value) const;
  void set_param(uint16_t id, uint8_t value);
  void set_engaged(bool engaged, Clock::time_point now);
  double engage_level(Clock::time_point now) const;
  double seconds(Clock::time_point now) const;
  // Applies a change and stores what the pedal keeps over a power cycle; when its memory fails, the change is
  // undone and the error given.
  Status store(const std::function<void(PedalState&)>& change);
  Status save();

  PedalModelOptions options_;
  PedalState state_;
  StreamSchedule streams_;
  Clock::time_point start_;
  Clock::time_point engage_changed_{};
  double engage_from_ = 0;
  bool unsaved_sound_ = false;
  std::optional<uint16_t> bad_checksum_;
  std::optional<uint8_t> held_;
  uint8_t notify_seq_ = 0;
  uint8_t frame_seq_ = 0;
};

}  // namespace vorlane::sim
