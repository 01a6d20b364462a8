/*
 * Decodes the bytes as a whole, then cuts lines: "a\r\n\nb\r" gives "a", "" and "b\r".
 */
#include "core/storage/tool_output.hpp"

#include "core/text.hpp"

namespace vorlane::storage {

std::vector<std::string> tool_output_lines(std::string_view bytes) {
  // `rest` and `line` are views into this string, so it must outlive the loop.
  const std::string text = lossy_utf8(bytes);
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

}  // namespace vorlane::storage
