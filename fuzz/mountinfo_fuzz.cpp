// The Linux mount table reader on arbitrary bytes: every entry has non-empty paths no longer than the escaped
// text they came from, and unescaping never grows a field.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/storage/mountinfo.hpp"

using namespace vorlane::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (unescape_mountinfo(text).size() > size) __builtin_trap();
  for (const auto& entry : parse_mountinfo(text)) {
    if (entry.root.empty() || entry.mount_point.empty()) __builtin_trap();
    if (entry.root.size() + entry.mount_point.size() > size) __builtin_trap();
  }
  return 0;
}
