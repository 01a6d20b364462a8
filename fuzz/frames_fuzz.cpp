// Reports from the pedal, as read off the wire: decoding, reassembly and the
// events the link would publish for what completes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/link/codec.hpp"
#include "core/link/notifications.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlane::link;
  Reassembler reassembler;
  // Each read is one length byte (0-64 taken modulo 65) followed by that many bytes.
  std::span<const uint8_t> input(data, size);
  while (!input.empty()) {
    const size_t length = std::min<size_t>(input[0] % 65, input.size() - 1);
    const auto read = input.subspan(1, length);
    input = input.subspan(1 + length);
    auto frame = decode_frame(read);
    if (!frame) continue;
    auto message = reassembler.push(*frame);
    if (message && *message && ((*message)->type < 0x81 || (*message)->type > 0xBF)) {
      (void)event_for_message(**message).payload.dump();
    }
  }
  return 0;
}
