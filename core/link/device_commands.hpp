#pragma once
// The requests of the pedal's normal mode, each checked and decoded.
//
// Every command is a Call (TYPE, payload, timeout and how the answer is read) built from checked arguments, and
// `perform` sends it. The command functions below do both; tests may perform a call with a shorter timeout.

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/json.hpp"
#include "core/library/preset.hpp"
#include "core/link/link.hpp"
#include "core/link/notifications.hpp"

namespace vorlane::link {

struct DeviceInfo {
  uint8_t protocol_version = 0;
  uint8_t fw_major = 0;
  uint8_t fw_minor = 0;
  uint8_t fw_patch = 0;
  uint8_t build_flags = 0;
  uint16_t product_id = 0;
  uint8_t capture_anomalies = 0;
  uint8_t axi_canary_trips = 0;
};

struct DeviceStatus {
  uint8_t slot = 0;
  uint8_t state = 0;
};

struct PresetReadResult {
  uint8_t slot = 0;
  library::Image vps{};
};

struct EchoV1Result {
  size_t sent_len = 0;
  size_t chunk_cnt = 0;
  bool matched = false;
};

void to_json(Json& j, const DeviceInfo& r);
void to_json(Json& j, const DeviceStatus& r);
void to_json(Json& j, const PresetReadResult& r);
void to_json(Json& j, const EchoV1Result& r);

// One request: what goes out, how long to wait, and how the answer (status byte included) is read.
template <class T>
struct Call {
  uint8_t type = 0;
  Bytes payload;
  std::chrono::milliseconds timeout{};
  std::function<Result<T>(std::span<const uint8_t> response)> decode;
};

// Sends a checked call and reads its answer; an argument error is returned without device traffic.
template <class T>
Result<T> perform(HidState& hid, const Result<Call<T>>& call) {
  if (!call) return fail(call.error());
  auto response = hid.request(call->type, call->payload, call->timeout);
  if (!response) return fail(response.error());
  return call->decode(*response);
}

// "device returned {}" with the status name when byte 0 is not Ok.
Status check_status(std::span<const uint8_t> response);

inline constexpr size_t kEchoMax = 290;
inline constexpr size_t kParamSetMax = 19;
inline constexpr size_t kParamGetMax = 18;
inline constexpr size_t kBankPositions = 9;

Result<Call<EchoV1Result>> echo_call(std::span<const uint8_t> payload);
Result<Call<DeviceInfo>> device_info_call();
Result<Call<library::PresetMeta>> preset_meta_read_call(uint8_t slot);
Result<Call<PresetReadResult>> preset_read_call(uint8_t slot);
Result<Call<void>> preset_write_call(uint8_t slot, std::span<const uint8_t> vps);
Result<Call<void>> preset_recall_call(uint8_t slot, uint8_t footswitch);
Result<Call<Bytes>> edit_buffer_read_call();
Result<Call<void>> edit_buffer_write_call(std::span<const uint8_t> vps);
Result<Call<BankAssign>> bank_assign_read_call();
Result<Call<void>> bank_assign_write_call(uint8_t current_bank, std::span<const uint8_t> assigns);
Result<Call<void>> mode_switch_call();
Result<Call<void>> reboot_call();
Result<Call<void>> engage_ctrl_call(bool engage);
Result<Call<DeviceStatus>> status_read_call();
Result<Call<void>> param_set_call(std::span<const ParamValue> params);
Result<Call<std::vector<ParamValue>>> param_get_call(std::span<const uint16_t> ids);

Result<EchoV1Result> echo(HidState& hid, std::span<const uint8_t> payload);
Result<DeviceInfo> device_info(HidState& hid);
Result<library::PresetMeta> preset_meta_read(HidState& hid, uint8_t slot);
Result<PresetReadResult> preset_read(HidState& hid, uint8_t slot);
Status preset_write(HidState& hid, uint8_t slot, std::span<const uint8_t> vps);
// Footswitch 0 is L, 1 C, 2 R.
Status preset_recall(HidState& hid, uint8_t slot, uint8_t footswitch);
// The 256-byte image of the pedal's current sound.
Result<Bytes> edit_buffer_read(HidState& hid);
Status edit_buffer_write(HidState& hid, std::span<const uint8_t> vps);
Result<BankAssign> bank_assign_read(HidState& hid);
// A current bank of 255 leaves the pedal's current bank as it is.
Status bank_assign_write(HidState& hid, uint8_t current_bank, std::span<const uint8_t> assigns);
// The pedal may leave HID mode (or restart) before it answers, so silence counts as success.
Status mode_switch_to_storage(HidState& hid);
Status reboot(HidState& hid);
Status engage_ctrl(HidState& hid, bool engage);
Result<DeviceStatus> status_read(HidState& hid);
Status param_set(HidState& hid, std::span<const ParamValue> params);
Result<std::vector<ParamValue>> param_get(HidState& hid, std::span<const uint16_t> ids);

}  // namespace vorlane::link
