// The USB registry listing reader on arbitrary bytes: any answer is a non-empty name without surrounding quotes,
// and every line's number reads without overflow.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/storage/ioreg_listing.hpp"
#include "core/storage/tool_output.hpp"

using namespace vorlane::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto bsd = find_drive_bsd_name(text)) {
    if (bsd->empty() || bsd->front() == '"' || bsd->back() == '"') __builtin_trap();
  }
  for (const auto& line : tool_output_lines(text)) (void)ioreg_number(line);
  return 0;
}
