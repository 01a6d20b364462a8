// The ".sha256" sidecar reader on arbitrary text: a digest it accepts is 64 lower-case hexadecimal digits that
// stand in the text (in some case), and a refusal is one of its two messages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/firmware/sidecar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto digest = vorlane::firmware::sidecar_digest(text);
  if (!digest) {
    if (digest.error() != "bad .sha256 sidecar (expected 64 hex chars first)" &&
        digest.error() != "cannot read the .sha256 sidecar: not valid UTF-8 text") {
      __builtin_trap();
    }
    return 0;
  }
  if (digest->size() != 64) __builtin_trap();
  for (char c : *digest) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) __builtin_trap();
  }
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lowered.find(*digest) == std::string::npos) __builtin_trap();
  return 0;
}
