#pragma once
// A pedal in software: a HID device that enumerates as "virtual:pedal", paces its reports like USB full speed,
// answers through its model on its own thread, sends its streams, and takes faults injected by tests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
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
  // Firmware without STATUS_READ, ENGAGE_CTRL, the bank table and the global settings.
  bool older_firmware = false;
};

// Random damage on the way to the host, for soak tests.
struct Loss {
  double drop_responses = 0;   // share of responses never sent
  double corrupt_reports = 0;  // share of reports damaged so that the framing rejects them
  uint32_t seed = 1;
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

  // Faults for tests. The "next" ones apply to the next request or response only.
  void unplug();
  void replug();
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
  // Subscribed streams stop sending (true) or go on (false).
  void stall_streams(bool stalled);
  void send_report(std::span<const uint8_t> raw);
  void send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload);

  // Called on the pedal's thread, outside any lock, each time it leaves HID mode for storage mode: its drive
  // appears. `replug` brings it back in HID mode.
  void on_storage_mode(std::function<void()> hook);
  // Its drive was ejected: the pedal starts again, its bootloader first installing an update image it finds in
  // the Firmware folder under `drive_folder` (the drive's root), and is back in HID mode.
  void start_after_eject(const std::filesystem::path& drive_folder);

  // What a player does on the pedal.
  void turn_knob(uint16_t id, uint8_t value);
  void set_sample_editing(bool on);

  PedalState state() const;
  // The request messages the pedal has received, in order (the most recent ones, should there be very many).
  std::vector<link::Message> received() const;
  // Reports the host's input buffer had to drop because nobody read them in time.
  size_t reports_lost() const;

  struct Shared;

 private:
  void run(std::stop_token stop);
  void handle(const link::Message& request);
  void send(const link::Message& message);

  std::shared_ptr<Shared> shared_;
  mutable std::mutex model_mutex_;
  PedalModel model_;
  // Owned by the pedal's thread: when it leaves HID mode, and when it is back from a restart.
  std::optional<Clock::time_point> leave_at_;
  std::optional<Clock::time_point> back_at_;
  std::jthread thread_;  // last: it stops before the model goes
};

}  // namespace vorlane::sim
