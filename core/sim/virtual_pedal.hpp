#pragma once
// A pedal in software: a HID device that enumerates as "virtual:pedal", paces its reports like USB full speed,
// answers through its model on its own thread, sends its streams, and takes faults injected by tests.

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/link/codec.hpp"
#include "core/link/hid_backend.hpp"
#include "core/sim/pedal_model.hpp"

namespace vorlane::sim {

inline constexpr const char* kVirtualPath = "virtual:pedal";

struct VirtualPedalOptions {
  // One 64-byte report per millisecond each way, as USB full speed allows.
  bool pacing = true;
  // Where the pedal keeps its memory between runs; none: a factory pedal each time.
  std::optional<std::filesystem::path> state_folder{};
  // Starts with firmware from before STATUS_READ, ENGAGE_CTRL, the bank table and the global settings.
  bool older_firmware = false;
  // How long a restarting pedal (REBOOT, or its drive ejected) is away before it is back as a HID device.
  std::chrono::milliseconds restart_time{1500};
  // Where the pedal tells what it cannot tell over USB (its memory failing); none: standard error.
  std::function<void(const std::string&)> report{};
};

// Random damage on the way to the host, for soak tests.
struct Loss {
  double drop_responses = 0;   // share of responses never sent
  double corrupt_reports = 0;  // share of reports damaged so that the framing rejects them
  uint32_t seed = 1;
};

// Every fault of the link at once; the default is a healthy pedal.
struct Faults {
  int drop_responses = 0;                // the next n responses are never sent
  std::chrono::milliseconds delay{0};    // each response waits this long before it leaves
  std::optional<uint8_t> status;         // the next request is answered with this status alone
  std::optional<size_t> short_response;  // the next response is cut to this many payload bytes
  std::optional<uint16_t> bad_checksum;  // the next preset or edit-buffer image carries this checksum
  Loss loss;
};

class VirtualPedal {
 public:
  explicit VirtualPedal(VirtualPedalOptions options = {});
  ~VirtualPedal();
  VirtualPedal(const VirtualPedal&) = delete;
  VirtualPedal& operator=(const VirtualPedal&) = delete;

  link::HidDeviceInfo info() const;
  bool present() const;
  // Only one host handle at a time, like an exclusively opened device.
  Result<std::unique_ptr<link::HidDevice>> open();

  // The USB cable: pulled, the pedal is gone from the host (as a HID device, or as a drive in storage mode);
  // plugged back, it is there again as what it was, once a restart under way is over.
  void unplug();
  void replug();

  // Faults for tests. The "next" ones apply to the next request or response only.
  void drop_responses(int count);
  void delay_responses(std::chrono::milliseconds delay);
  // The next request is answered with this status alone, and not carried out.
  void answer_next_with(uint8_t status);
  // The next response is cut to this many payload bytes (and so to fewer chunks).
  void shorten_next_response(size_t bytes);
  // The next response loses its report at this chunk index on the way, as a full host buffer would lose it.
  void lose_chunk_of_next_response(size_t index);
  // The next response stops after this many chunks, and the rest follows only on release_held_response().
  void hold_next_response_after(size_t chunks);
  void release_held_response();
  // The next preset or edit-buffer image carries this checksum.
  void corrupt_next_checksum(uint16_t stored);
  void set_loss(const Loss& loss);
  // Replaces every fault above with these.
  void set_faults(const Faults& faults);
  // Subscribed streams stop sending (true) or go on (false).
  void stall_streams(bool stalled);
  // Sends one STREAM_DATA message of this stream (0-47) with exactly these bytes, whether the host subscribed
  // or not and even while the streams are stalled. Error: no host has the pedal open.
  Status send_stream_frame(uint8_t stream_id, std::span<const uint8_t> payload);
  void send_report(std::span<const uint8_t> raw);
  void send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload);

  // Called on the pedal's thread or the caller's, outside any lock, with true each time the pedal's drive
  // reaches the host (it left HID mode for storage mode, or its cable went back in meanwhile), and with false
  // when its cable is pulled in storage mode.
  void on_storage_mode(std::function<void(bool present)> hook);
  // Its drive was ejected: the pedal restarts, powered up, and is back in HID mode after the restart time. Its
  // bootloader first installs an update image it finds in the Firmware folder under `drive_folder` (the
  // drive's root).
  void start_after_eject(const std::filesystem::path& drive_folder);
  void set_restart_time(std::chrono::milliseconds time);

  // What a player does on the pedal (see PedalModel). Errors: those of the model.
  Status turn_knob(uint16_t id, uint8_t value);
  Status press_footswitch(uint8_t footswitch, bool hold);
  void recall(uint8_t slot);
  void set_bypassed(bool bypassed);
  void set_sample_editing(bool on);
  // Byte `offset` of a stored preset's image becomes `value` (see PedalModel::alter_slot).
  Status alter_slot(uint8_t slot, uint8_t offset, uint8_t value);
  // Installs this firmware at once, as if it had always run it. Error: the pedal's memory failing.
  Status set_firmware(FirmwareVersion version);

  PedalState state() const;
  std::optional<uint8_t> held_footswitch() const;
  // The request messages the pedal has received, in order (the most recent ones, should there be very many).
  std::vector<link::Message> received() const;
  // How many requests of each TYPE the pedal has received since it was made.
  std::array<uint64_t, 256> request_counts() const;
  // Reports the host's input buffer had to drop because nobody read them in time.
  size_t reports_lost() const;

  struct Shared;

 private:
  void run(std::stop_token stop);
  void handle(const link::Message& request);
  void send(const link::Message& message);
  void leave_for_storage();
  void come_back();

  std::shared_ptr<Shared> shared_;
  mutable std::mutex model_mutex_;
  PedalModel model_;
  std::function<void(const std::string&)> report_;
  // Owned by the pedal's thread: when it leaves HID mode.
  std::optional<Clock::time_point> leave_at_;
  std::jthread thread_;  // last: it stops before the model goes
};

}  // namespace vorlane::sim
