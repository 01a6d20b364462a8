#pragma once
// The pedal's side of the protocol: what it answers to each request, what it announces unasked (preset changes,
// bank tables, its own knobs) and the stream frames it sends. Used by one thread at a time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/link/codec.hpp"
#include "core/sim/pedal_state.hpp"
#include "core/sim/pedal_streams.hpp"

namespace vorlane::sim {

struct PedalModelOptions {
  // Where the pedal keeps its memory between runs; none: a factory pedal each time, nothing saved.
  std::optional<std::filesystem::path> state_folder{};
  // Firmware without STATUS_READ, ENGAGE_CTRL, the bank table and the global settings.
  bool older_firmware = false;
};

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

  // Power lost and back: what a power cycle forgets is forgotten, streams are off.
  void restart();
  // Streams end when the pedal leaves HID mode.
  void leave_hid() { streams_.clear(); }

  // A knob turned on the pedal: the sound changes and the pedal announces it (NOTIFY_PARAM).
  link::Message turn_knob(uint16_t id, uint8_t value);
  void set_sample_editing(bool on) { state_.sample_editing = on; }
  // What the bootloader left installed; kept over power cycles.
  void install_firmware(FirmwareVersion version) {
    store([&](PedalState& s) { s.firmware = version; });
  }
  // The next image read carries this checksum instead of the right one.
  void corrupt_next_checksum(uint16_t stored) { bad_checksum_ = stored; }

  const PedalState& state() const { return state_; }

 private:
  Reply answer(const link::Message& request, Clock::time_point now);
  link::Bytes image_response(link::Bytes head, const library::Image& image);
  bool param_ok(uint16_t id, uint8_t value) const;
  void set_param(uint16_t id, uint8_t value);
  void set_engaged(bool engaged, Clock::time_point now);
  double engage_level(Clock::time_point now) const;
  double seconds(Clock::time_point now) const;
  // Applies a change and stores what the pedal keeps over a power cycle; when its memory fails, the change is
  // undone and the answer is false.
  bool store(const std::function<void(PedalState&)>& change);
  bool save();

  PedalModelOptions options_;
  PedalState state_;
  StreamSchedule streams_;
  Clock::time_point start_;
  Clock::time_point engage_changed_{};
  double engage_from_ = 0;
  bool unsaved_sound_ = false;
  std::optional<uint16_t> bad_checksum_;
  uint8_t notify_seq_ = 0;
  uint8_t frame_seq_ = 0;
};

}  // namespace vorlane::sim
