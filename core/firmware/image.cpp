/*
 * Decides from the header and the length alone whether an update image is acceptable, and
 * describes it or gives the first rule it breaks. The payload's content is not looked at.
 */
#include "core/firmware/image.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace vorlane::firmware {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {0x87, 0x77, 0xEF, 0xFC};
constexpr std::size_t kHeaderSize = 8;

}  // namespace

Result<std::string> validate_fw_bin(std::span<const std::uint8_t> bytes) {
  // A bare 8-byte header is refused too, so below this line bytes[0] to bytes[7] exist and the
  // payload has at least one byte.
  if (bytes.size() <= kHeaderSize) return fail("shorter than 8-byte header + payload");
  if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
    return fail(
        fmt::format("bad magic ({:02X} {:02X} {:02X} {:02X} ≠ 87 77 EF FC)", bytes[0], bytes[1], bytes[2], bytes[3]));
  }
  const std::uint64_t payload = bytes.size() - kHeaderSize;
  const std::uint8_t type = bytes[4] >> 4;
  if (type == 0xF) {
    if (payload > kAppAreaLimit) {
      return fail(fmt::format("payload {} bytes exceeds the app area limit ({})", payload, kAppAreaLimit));
    }
    // Whole KB, rounded down: a payload of 1023 bytes shows as 0 KB.
    return fmt::format("firmware update image ({} KB)", payload / 1024);
  }
  if (type == 0xD) {
    // The target has 28 bits, highest first, and shares byte 4 with the type: D1 23 00 00 gives
    // 0x01230000.
    const std::uint32_t target = (std::uint32_t{bytes[4] & 0x0Fu} << 24) | (std::uint32_t{bytes[5]} << 16) |
                                 (std::uint32_t{bytes[6]} << 8) | bytes[7];
    if (target % kNorGranule != 0) return fail(fmt::format("NOR target 0x{:08X} is not on a 64KB boundary", target));
    if (payload % kNorGranule != 0) return fail(fmt::format("NOR payload {} is not a multiple of 64KB", payload));
    // payload is 64 bits wide, so the sum cannot wrap. Ending exactly at the boundary passes:
    // 0x01670000 + 0x10000 = 0x01680000.
    if (target + payload > kFatAreaStart) {
      return fail(
          fmt::format("NOR target 0x{:08X} + {} overlaps the FAT area (0x{:08X})", target, payload, kFatAreaStart));
    }
    return fmt::format("NOR data update image (→ 0x{:08X}, {} KB)", target, payload / 1024);
  }
  return fail(fmt::format("unknown type nibble 0x{:X} (F=firmware / D=NOR data)", type));
}

}  // namespace vorlane::firmware
