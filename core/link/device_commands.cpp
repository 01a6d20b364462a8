/*
 * Builds, sends and decodes the requests of a pedal reached over HID. For a command there is a
 * function ending in `_call`, which checks the arguments and lays out the payload without touching
 * the device, and a plain one that hands the result to `perform`. The answer then goes to the
 * decoder stored in the call, which tests the status byte, then the length where the needed bytes
 * could be missing, then picks the fields by offset. Failures travel back as error text, and
 * `allow_silence` inspects that text, so some wording matters to the code as well as to the user.
 */
#include "core/link/device_commands.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorlane::link {

namespace {

using namespace std::chrono_literals;

// The pedal answers reads at once; writes and recalls may wait for its flash.
constexpr auto kReadTimeout = 500ms;
constexpr auto kWriteTimeout = 3s;
// This is also how long a mode switch or reboot blocks when the pedal leaves without answering,
// because that wait has to run out before silence can be accepted.
constexpr auto kLeaveTimeout = 800ms;

// 1 + 1 + 256 + 2 bytes. It is a lower bound, not an exact size, because answers arrive as whole
// chunks with padding behind the data.
constexpr size_t kPresetReadMin = 260;      // status, slot, image, checksum
// One byte less than a preset read, as this answer carries no slot: 1 + 256 + 2.
constexpr size_t kEditBufferReadMin = 259;  // status, image, checksum

// Reads two bytes without a bounds check, so the caller must know that `at + 1` is inside the
// span. The shift binds tighter than the `|`: bytes 0x50, 0x57 give 0x5750, which is 22352.
uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The counterpart of `le16`: 300 is 0x012C and goes out as 0x2C, 0x01.
void append_le16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// T cannot be deduced from a lambda passed as a `std::function`, so callers have to name it, as in
// `call<DeviceInfo>(...)`.
template <class T>
Call<T> call(uint8_t type, Bytes payload, std::chrono::milliseconds timeout,
             std::function<Result<T>(std::span<const uint8_t>)> decode) {
  return {type, std::move(payload), timeout, std::move(decode)};
}

// For commands whose answer carries nothing but a status: `check_status` itself is the decoder,
// and the rest of the answer is ignored.
Call<void> write_call(uint8_t type, Bytes payload, std::chrono::milliseconds timeout) {
  return call<void>(type, std::move(payload), timeout, check_status);
}

// The image followed by its checksum, low byte first.
Result<Bytes> image_with_checksum(std::span<const uint8_t> vps) {
  // This conversion is where an image that is not exactly 256 bytes is refused, so both write
  // commands share one length check and one message.
  const auto image = library::image_from_bytes(vps);
  if (!image) return fail(image.error());
  Bytes out(image->begin(), image->end());
  // The checksum covers the image alone. A preset write can therefore put its slot byte in front
  // without changing it.
  append_le16(out, library::crc16_ccitt_false(*image));
  return out;
}

// The image at `at`, if the checksum stored after it matches.
Result<library::Image> checked_image(std::span<const uint8_t> response, size_t at) {
  // No length check here: the caller must have made sure that `at` + 258 bytes exist. A preset
  // read passes 2 after checking for 260 bytes, an edit buffer read passes 1 after checking for
  // 259.
  library::Image image;
  std::copy_n(response.begin() + at, image.size(), image.begin());
  const uint16_t stored = le16(response, at + image.size());
  const uint16_t computed = library::crc16_ccitt_false(image);
  if (stored != computed) {
    return fail(fmt::format("vps CRC mismatch: device 0x{:04X}, computed 0x{:04X}", stored, computed));
  }
  return image;
}

// Leaving HID mode or restarting may cut the answer off; only a missing answer counts as success.
Status allow_silence(Status done) {
  // The timeout is recognised by the link's message text, so rewording that message there would
  // make a silent reboot fail here. Other errors, such as "device returned Busy" or "not
  // connected", pass through as failures.
  if (!done && done.error().find("no response to request") != std::string::npos) return {};
  return done;
}

}  // namespace

// The tests compare the dumped text of these objects, so key names and their order are part of the
// result.
void to_json(Json& j, const DeviceInfo& r) {
  j = Json{{"protocol_version", r.protocol_version},
           {"fw_major", r.fw_major},
           {"fw_minor", r.fw_minor},
           {"fw_patch", r.fw_patch},
           {"build_flags", r.build_flags},
           {"product_id", r.product_id},
           {"capture_anomalies", r.capture_anomalies},
           {"axi_canary_trips", r.axi_canary_trips}};
}

void to_json(Json& j, const DeviceStatus& r) { j = Json{{"slot", r.slot}, {"state", r.state}}; }

void to_json(Json& j, const PresetReadResult& r) { j = Json{{"slot", r.slot}, {"vps", r.vps}}; }

void to_json(Json& j, const EchoV1Result& r) {
  j = Json{{"sent_len", r.sent_len}, {"chunk_cnt", r.chunk_cnt}, {"matched", r.matched}};
}

Status check_status(std::span<const uint8_t> response) {
  // Reads byte 0 without a length check, so the response must not be empty. Decoders run this
  // first, so a refusal is reported by name and not as a short or damaged answer.
  if (response[0] != status::kOk) return fail("device returned " + status_name(response[0]));
  return {};
}

Result<Call<EchoV1Result>> echo_call(std::span<const uint8_t> payload) {
  // 290 bytes are five chunks of 58.
  if (payload.size() > kEchoMax) return fail(fmt::format("echo payload too long (max {} bytes)", kEchoMax));
  // The decoder runs after the request and needs the payload again, so it captures this copy and
  // does not depend on the caller's span staying alive.
  Bytes sent(payload.begin(), payload.end());
  // No status byte: the answer is the payload zero-padded to whole chunks, and a longer payload is cut to the
  // answer's length.
  return call<EchoV1Result>(type::kEcho, sent, kReadTimeout, [sent](std::span<const uint8_t> response) {
    // With 60 bytes sent and a 116-byte answer, the first 60 bytes must be equal, the other 56
    // must be zero, and the chunk count is 116 / 58 = 2. A difference is not an error: it comes
    // back as a successful result with `matched` false.
    const auto compared = std::span(sent).first(std::min(sent.size(), response.size()));
    const bool matched = std::ranges::equal(compared, response.first(compared.size())) &&
                         std::ranges::all_of(response.subspan(compared.size()), [](uint8_t b) { return b == 0; });
    return Result<EchoV1Result>(EchoV1Result{sent.size(), response.size() / kChunkPayload, matched});
  });
}

Result<Call<DeviceInfo>> device_info_call() {
  return call<DeviceInfo>(type::kDeviceInfo, {}, kReadTimeout, [](std::span<const uint8_t> r) -> Result<DeviceInfo> {
    // A `Status` cannot be returned as a `Result<DeviceInfo>`, so its error is wrapped again. The
    // other decoders with a value do the same.
    if (auto ok = check_status(r); !ok) return fail(ok.error());
    // One chunk always covers these offsets.
    return DeviceInfo{r[1], r[2], r[3], r[4], r[5], le16(r, 6), r[8], r[9]};
  });
}

Result<Call<library::PresetMeta>> preset_meta_read_call(uint8_t slot) {
  return call<library::PresetMeta>(type::kPresetMetaRead, {slot}, kReadTimeout,
                                   [](std::span<const uint8_t> r) -> Result<library::PresetMeta> {
                                     if (auto ok = check_status(r); !ok) return fail(ok.error());
                                     // Takes the whole answer, status byte included, and does its
                                     // own length check, unlike `decode_param_list` below.
                                     return library::decode_preset_meta(r);
                                   });
}

Result<Call<PresetReadResult>> preset_read_call(uint8_t slot) {
  return call<PresetReadResult>(
      type::kPresetRead, {slot}, kReadTimeout, [](std::span<const uint8_t> r) -> Result<PresetReadResult> {
        if (auto ok = check_status(r); !ok) return fail(ok.error());
        // Must come before `checked_image`, which reads up to byte 259. Four chunks hold 232
        // bytes, so a complete answer needs five.
        if (r.size() < kPresetReadMin) {
          return fail(fmt::format("PRESET_READ response too short: {} < {}", r.size(), kPresetReadMin));
        }
        auto image = checked_image(r, 2);
        if (!image) return fail(image.error());
        // The slot is the one the pedal reports, not a copy of the requested one.
        return PresetReadResult{r[1], *image};
      });
}

Result<Call<void>> preset_write_call(uint8_t slot, std::span<const uint8_t> vps) {
  auto image = image_with_checksum(vps);
  if (!image) return fail(image.error());
  // Braces matter here: `Bytes payload(slot)` would make a buffer of `slot` zero bytes instead of
  // one byte holding the slot. The finished payload is 1 + 256 + 2 = 259 bytes.
  Bytes payload{slot};
  payload.insert(payload.end(), image->begin(), image->end());
  return write_call(type::kPresetWrite, std::move(payload), kWriteTimeout);
}

Result<Call<void>> preset_recall_call(uint8_t slot, uint8_t footswitch) {
  // The slot is not checked here; the pedal answers BadArg to one it does not have.
  if (footswitch >= 3) return fail(fmt::format("footswitch must be 0=L / 1=C / 2=R, got {}", footswitch));
  return write_call(type::kPresetRecall, {slot, footswitch}, kWriteTimeout);
}

Result<Call<Bytes>> edit_buffer_read_call() {
  return call<Bytes>(type::kEditBufferRead, {}, kReadTimeout, [](std::span<const uint8_t> r) -> Result<Bytes> {
    if (auto ok = check_status(r); !ok) return fail(ok.error());
    if (r.size() < kEditBufferReadMin) {
      return fail(fmt::format("EDIT_BUFFER_READ response too short: {} < {}", r.size(), kEditBufferReadMin));
    }
    // The image starts right after the status byte, as there is no slot in between.
    auto image = checked_image(r, 1);
    if (!image) return fail(image.error());
    return Bytes(image->begin(), image->end());
  });
}

Result<Call<void>> edit_buffer_write_call(std::span<const uint8_t> vps) {
  auto payload = image_with_checksum(vps);
  if (!payload) return fail(payload.error());
  return write_call(type::kEditBufferWrite, std::move(*payload), kWriteTimeout);
}

Result<Call<BankAssign>> bank_assign_read_call() {
  return call<BankAssign>(type::kBankAssignRead, {}, kReadTimeout,
                          [](std::span<const uint8_t> r) -> Result<BankAssign> {
                            if (auto ok = check_status(r); !ok) return fail(ok.error());
                            // Status, bank and nine assigns make 11 bytes, so an answer of 10 is
                            // refused before the copy below could run past its end.
                            if (r.size() <= 1 + kBankPositions)
                              return fail(fmt::format("BANK_ASSIGN_READ response too short: {}", r.size()));
                            BankAssign bank{r[1], {}};
                            std::copy_n(r.begin() + 2, kBankPositions, bank.assigns.begin());
                            return bank;
                          });
}

Result<Call<void>> bank_assign_write_call(uint8_t current_bank, std::span<const uint8_t> assigns) {
  // The 9 in the message is fixed text and has to follow `kBankPositions`. Neither the bank nor
  // the slot values are checked; bank 255 must get through because it has a meaning of its own.
  if (assigns.size() != kBankPositions) return fail(fmt::format("assigns must be 9 slots, got {}", assigns.size()));
  Bytes payload{current_bank};
  payload.insert(payload.end(), assigns.begin(), assigns.end());
  return write_call(type::kBankAssignWrite, std::move(payload), kWriteTimeout);
}

Result<Call<void>> mode_switch_call() {
  constexpr uint8_t kStorageMode = 0x01;
  // The call itself still treats a missing answer as an error. Silence is forgiven in
  // `mode_switch_to_storage`, so performing this call directly gives the timeout error.
  return write_call(type::kModeSwitch, {kStorageMode}, kLeaveTimeout);
}

Result<Call<void>> reboot_call() { return write_call(type::kReboot, {}, kLeaveTimeout); }

Result<Call<void>> engage_ctrl_call(bool engage) {
  return write_call(type::kEngageCtrl, {static_cast<uint8_t>(engage ? 1 : 0)}, kReadTimeout);
}

Result<Call<DeviceStatus>> status_read_call() {
  return call<DeviceStatus>(type::kStatusRead, {}, kReadTimeout,
                            [](std::span<const uint8_t> r) -> Result<DeviceStatus> {
                              if (auto ok = check_status(r); !ok) return fail(ok.error());
                              if (r.size() <= 2)
                                return fail(fmt::format("STATUS_READ response too short: {}", r.size()));
                              return DeviceStatus{r[1], r[2]};
                            });
}

Result<Call<void>> param_set_call(std::span<const ParamValue> params) {
  // A full set is 1 + 19 * 3 = 58 bytes, exactly one chunk. The check also keeps the count within
  // the single byte it is cast to.
  if (params.empty() || params.size() > kParamSetMax) {
    return fail(fmt::format("param_set takes 1–{} pairs, got {}", kParamSetMax, params.size()));
  }
  Bytes payload{static_cast<uint8_t>(params.size())};
  for (const ParamValue& p : params) {
    // Ids take two bytes because they go beyond 255: the pair {256, 1} is sent as 0x00, 0x01,
    // 0x01.
    append_le16(payload, p.id);
    payload.push_back(p.value);
  }
  return write_call(type::kParamSet, std::move(payload), kReadTimeout);
}

Result<Call<std::vector<ParamValue>>> param_get_call(std::span<const uint16_t> ids) {
  // The answer sets this limit, not the request: status, count and 18 pairs take 2 + 18 * 3 = 56
  // bytes, while a 19th pair would make 59 and need a second chunk.
  if (ids.empty() || ids.size() > kParamGetMax) {
    return fail(fmt::format("param_get takes 1–{} ids, got {}", kParamGetMax, ids.size()));
  }
  Bytes payload{static_cast<uint8_t>(ids.size())};
  for (uint16_t id : ids) append_le16(payload, id);
  return call<std::vector<ParamValue>>(type::kParamGet, std::move(payload), kReadTimeout,
                                       [](std::span<const uint8_t> r) -> Result<std::vector<ParamValue>> {
                                         if (auto ok = check_status(r); !ok) return fail(ok.error());
                                         // The list starts at its count byte, so the status is cut
                                         // off first. The returned ids are not compared with the
                                         // requested ones.
                                         auto list = decode_param_list(r.subspan(1));
                                         if (!list) return fail("malformed PARAM_GET response");
                                         return *list;
                                       });
}

Result<EchoV1Result> echo(HidState& hid, std::span<const uint8_t> payload) { return perform(hid, echo_call(payload)); }

Result<DeviceInfo> device_info(HidState& hid) { return perform(hid, device_info_call()); }

Result<library::PresetMeta> preset_meta_read(HidState& hid, uint8_t slot) {
  return perform(hid, preset_meta_read_call(slot));
}

Result<PresetReadResult> preset_read(HidState& hid, uint8_t slot) { return perform(hid, preset_read_call(slot)); }

Status preset_write(HidState& hid, uint8_t slot, std::span<const uint8_t> vps) {
  return perform(hid, preset_write_call(slot, vps));
}

Status preset_recall(HidState& hid, uint8_t slot, uint8_t footswitch) {
  return perform(hid, preset_recall_call(slot, footswitch));
}

Result<Bytes> edit_buffer_read(HidState& hid) { return perform(hid, edit_buffer_read_call()); }

Status edit_buffer_write(HidState& hid, std::span<const uint8_t> vps) {
  return perform(hid, edit_buffer_write_call(vps));
}

Result<BankAssign> bank_assign_read(HidState& hid) { return perform(hid, bank_assign_read_call()); }

Status bank_assign_write(HidState& hid, uint8_t current_bank, std::span<const uint8_t> assigns) {
  return perform(hid, bank_assign_write_call(current_bank, assigns));
}

Status mode_switch_to_storage(HidState& hid) { return allow_silence(perform(hid, mode_switch_call())); }

Status reboot(HidState& hid) { return allow_silence(perform(hid, reboot_call())); }

Status engage_ctrl(HidState& hid, bool engage) { return perform(hid, engage_ctrl_call(engage)); }

Result<DeviceStatus> status_read(HidState& hid) { return perform(hid, status_read_call()); }

Status param_set(HidState& hid, std::span<const ParamValue> params) { return perform(hid, param_set_call(params)); }

Result<std::vector<ParamValue>> param_get(HidState& hid, std::span<const uint16_t> ids) {
  return perform(hid, param_get_call(ids));
}

}  // namespace vorlane::link
