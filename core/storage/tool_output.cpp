/*
 * Splits a tool's output into lines and trims text by whole code points.
 */
#include "core/storage/tool_output.hpp"

#include "core/text.hpp"

namespace vorlane::storage {

std::vector<std::string> tool_output_lines(std::string_view bytes) {
  const std::string text = lossy_utf8(bytes);
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    // After a final "\n" the rest is empty, so "a\n" gives one line, not two.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return lines;
}

std::string_view trim_white_space(std::string_view text) {
  // These starting values leave begin past end when no visible character is found, which gives an
  // empty view.
  size_t begin = text.size();
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (is_white_space(next_code_point(text, i))) continue;
    if (begin == text.size()) begin = start;
    end = i;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

}  // namespace vorlane::storage
