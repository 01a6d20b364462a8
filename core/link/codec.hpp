#pragma once
// The pedal's HID framing: messages cut into 64-byte reports and joined again.

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace vorlane::link {

inline constexpr size_t kReportSize = 64;
inline constexpr size_t kChunkPayload = 58;
inline constexpr size_t kMaxPayload = 65535 * kChunkPayload;

using Report = std::array<uint8_t, kReportSize>;
using Bytes = std::vector<uint8_t>;

// Message TYPE codes.
namespace type {
inline constexpr uint8_t kEcho = 0x01;
inline constexpr uint8_t kDeviceInfo = 0x02;
inline constexpr uint8_t kPresetMetaRead = 0x10;
inline constexpr uint8_t kPresetRead = 0x11;
inline constexpr uint8_t kPresetWrite = 0x12;
inline constexpr uint8_t kPresetRecall = 0x13;
inline constexpr uint8_t kEditBufferRead = 0x14;
inline constexpr uint8_t kEditBufferWrite = 0x15;
inline constexpr uint8_t kBankAssignRead = 0x16;
inline constexpr uint8_t kBankAssignWrite = 0x17;
inline constexpr uint8_t kModeSwitch = 0x18;
inline constexpr uint8_t kReboot = 0x19;
inline constexpr uint8_t kEngageCtrl = 0x1A;
inline constexpr uint8_t kStatusRead = 0x1B;
inline constexpr uint8_t kParamSet = 0x20;
inline constexpr uint8_t kParamGet = 0x21;
inline constexpr uint8_t kStreamSubscribe = 0x30;
inline constexpr uint8_t kScreenCapture = 0x3F;
inline constexpr uint8_t kResponseBit = 0x80;
inline constexpr uint8_t kNotifyParam = 0xC0;
inline constexpr uint8_t kNotifyPresetChange = 0xC1;
inline constexpr uint8_t kNotifyBankAssign = 0xC2;
inline constexpr uint8_t kStreamData = 0xD0;  // plus the stream id
}  // namespace type

// Response status codes (byte 0 of every response payload but ECHO's).
namespace status {
inline constexpr uint8_t kOk = 0;
inline constexpr uint8_t kBadArg = 1;
inline constexpr uint8_t kCrcError = 2;
inline constexpr uint8_t kBusy = 3;
inline constexpr uint8_t kStorageError = 4;
inline constexpr uint8_t kUnsupported = 5;
}  // namespace status

std::string status_name(uint8_t code);

struct Frame {
  uint8_t type = 0;
  uint8_t seq = 0;
  uint16_t chunk_idx = 0;
  uint16_t chunk_cnt = 1;
  std::array<uint8_t, kChunkPayload> payload{};
};

struct Message {
  uint8_t type = 0;
  uint8_t seq = 0;
  Bytes payload;
};

// Errors are the ProtocolError texts.
Result<std::vector<Report>> encode_message(uint8_t type, uint8_t seq, std::span<const uint8_t> payload);
Result<Frame> decode_frame(std::span<const uint8_t> bytes);

// A chunk that could not be joined, and the message it broke.
struct ReassemblyError {
  uint8_t type = 0;
  uint8_t seq = 0;
  std::string text;  // the ReassemblyError text
};

// Joins chunks into messages; owned by the one thread that reads reports.
//
// A misbehaving device must not make it hoard memory: a message starting reserves room for at most the largest
// message the pedal sends (a screen capture) and grows only with the chunks that arrive, and at most
// kMaxPartials messages are joined at once, the one extended least recently being dropped for a newer one.
class Reassembler {
 public:
  static constexpr size_t kMaxPartials = 16;
  static constexpr size_t kReserveChunks = 565;

  // Nothing yet (empty optional), a complete message, or an error. The error names the frame's own message,
  // which is dropped with the frame; or, when a new message made room for itself, the message dropped for it.
  std::expected<std::optional<Message>, ReassemblyError> push(const Frame& frame);

  size_t partial_count() const { return partials_.size(); }
  // The memory the unfinished messages hold.
  size_t bytes_reserved() const;

 private:
  struct Partial {
    uint16_t count = 0;
    uint16_t next = 0;
    Bytes data;
    uint64_t touched = 0;  // the push that last extended it
  };
  std::map<std::pair<uint8_t, uint8_t>, Partial> partials_;
  uint64_t pushes_ = 0;
};

}  // namespace vorlane::link
