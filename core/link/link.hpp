#pragma once
// The open link to the pedal: one I/O thread per connection that alone touches
// the device, and `request`, the one way to send a message and await its answer.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/events.hpp"
#include "core/link/codec.hpp"
#include "core/link/hid_backend.hpp"
#include "core/result.hpp"

namespace vorlane::link {

inline constexpr uint16_t kVendorId = 0x0483;
inline constexpr uint16_t kProductId = 0x572B;
inline constexpr uint16_t kProductIdAlt = 0x5750;

using OutputReport = std::array<uint8_t, kReportSize + 1>;

// Outgoing reports, written by any requester and taken by the I/O thread.
struct OutQueue {
  std::mutex mutex;
  std::deque<OutputReport> items;
  bool receiver_alive = true;
  // Ends the I/O thread's read early so that queued reports leave at once; empty for a device whose reads
  // cannot be cut short. Set by the I/O thread before the connection is live, and not changed after.
  std::function<void()> wake_reader;
};

struct PendingRequest {
  uint8_t expect_type = 0;
  // The response, or why it cannot come (its chunks were lost on the way).
  std::promise<Result<Message>> reply;
};

struct Transactions {
  std::mutex mutex;
  std::map<uint8_t, PendingRequest> pending;
  uint8_t next_seq = 0;
  std::chrono::steady_clock::time_point last_reply{};

  // The first free SEQ from next_seq on, which also moves next_seq past it.
  // Call with the mutex held; empty when all 256 are in flight.
  std::optional<uint8_t> choose_seq();
};

struct Connection {
  std::shared_ptr<OutQueue> tx;
  std::shared_ptr<Transactions> transactions;
  std::jthread io_thread;  // its stop token is the connection's stop flag
};

class HidState {
 public:
  HidState(HidLibraryFactory open_library, EventSink& events);
  ~HidState();
  HidState(const HidState&) = delete;
  HidState& operator=(const HidState&) = delete;

  Result<std::vector<HidDeviceInfo>> list_devices() const;
  Status connect(const std::optional<std::string>& path);
  void disconnect();
  // The reassembled response payload (58 x CHUNK_CNT bytes, status byte included).
  Result<Bytes> request(uint8_t type, std::span<const uint8_t> payload, std::chrono::milliseconds timeout);

 private:
  HidLibraryFactory open_library_;
  EventSink& events_;
  std::mutex mutex_;
  std::optional<Connection> connection_;
};

// Opens the pedal by path, or by its product ids when no path is given.
Result<std::unique_ptr<HidDevice>> open_stm32(HidLibrary& library, const std::optional<std::string>& path);

}  // namespace vorlane::link
