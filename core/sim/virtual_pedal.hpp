#pragma once
// A pedal in software: a HID device that enumerates as "virtual:pedal", paces
// its reports like USB full speed, answers through its model on its own thread,
// and takes faults injected by tests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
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

  // Faults for tests.
  void unplug();
  void replug();
  void drop_responses(int count);
  void delay_responses(std::chrono::milliseconds delay);
  void send_report(std::span<const uint8_t> raw);
  void send_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload);

  // Every request message the pedal has received, in order.
  std::vector<link::Message> received() const;
  // Reports the host's input buffer had to drop because nobody read them in time.
  size_t reports_lost() const;

  struct Shared;

 private:
  void run(std::stop_token stop);
  void send(const link::Message& message);

  std::shared_ptr<Shared> shared_;
  PedalModel model_;
  std::jthread thread_;
};

}  // namespace vorlane::sim
