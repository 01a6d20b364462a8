// The mount table reader on arbitrary bytes: the first line names the disk, the rest is the table. Any answer is
// text that the table held after " on " on a line of that disk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/storage/mount_table.hpp"
#include "core/storage/tool_output.hpp"

using namespace vorlane::storage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t newline = text.find('\n');
  const std::string_view bsd = text.substr(0, newline);
  text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  const auto path = find_mount_path(text, bsd);
  if (!path) return 0;
  const std::string prefix = "/dev/" + std::string(bsd);
  for (const auto& line : tool_output_lines(text)) {
    if (line.starts_with(prefix) && line.find(" on " + *path + " (") != std::string::npos) return 0;
  }
  __builtin_trap();
}
