// Update-image header checks on arbitrary bytes: only a long-enough file with the magic and a known type nibble
// passes, and every answer is readable text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/firmware/image.hpp"
#include "core/text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto result = vorlane::firmware::validate_fw_bin(bytes);
  const std::string& text = result ? *result : result.error();
  if (vorlane::lossy_utf8(text) != text) __builtin_trap();
  if (!result) return 0;
  const bool magic = size > 8 && data[0] == 0x87 && data[1] == 0x77 && data[2] == 0xEF && data[3] == 0xFC;
  const std::uint8_t type = size > 4 ? data[4] >> 4 : 0;
  if (!magic) __builtin_trap();
  if (type == 0xF) {
    if (size - 8 > vorlane::firmware::kAppAreaLimit || !text.starts_with("firmware update image (")) __builtin_trap();
  } else if (type == 0xD) {
    if ((size - 8) % vorlane::firmware::kNorGranule != 0 || !text.starts_with("NOR data update image (")) {
      __builtin_trap();
    }
  } else {
    __builtin_trap();
  }
  return 0;
}
