/*
 * Builds the requests for stream subscription and screen capture, each pairing a payload and
 * timeout with the function that reads the response. The plain functions build such a call and
 * hand it to perform at once.
 */
#include "core/link/streams.hpp"

#include <fmt/format.h>

namespace vorlane::link {

namespace {

using namespace std::chrono_literals;

}  // namespace

Result<Call<void>> stream_subscribe_call(uint8_t stream_id, bool enable, uint8_t rate_div) {
  return Call<void>{
      type::kStreamSubscribe, {stream_id, static_cast<uint8_t>(enable ? 1 : 0), rate_div}, 500ms, check_status};
}

Result<Call<Bytes>> screen_capture_call() {
  // 565 chunks at one report per millisecond, with room to spare.
  return Call<Bytes>{
      type::kScreenCapture, {}, 5s, [](std::span<const uint8_t> r) -> Result<Bytes> {
        if (auto ok = check_status(r); !ok) return fail(ok.error());
        // The status byte comes before the pixels, so even 32768 bytes are one short; anything
        // past 32769 is cut off below.
        if (r.size() <= kScreenBytes) {
          return fail(fmt::format("SCREEN_CAPTURE response too short: {} < {}", r.size(), kScreenBytes + 1));
        }
        return Bytes(r.begin() + 1, r.begin() + 1 + kScreenBytes);
      }};
}

Status stream_subscribe(HidState& hid, uint8_t stream_id, bool enable, uint8_t rate_div) {
  return perform(hid, stream_subscribe_call(stream_id, enable, rate_div));
}

Result<Bytes> screen_capture(HidState& hid) { return perform(hid, screen_capture_call()); }

}  // namespace vorlane::link
