/*
 * Turns the kernel's mountinfo text into entries of device numbers, root and mount point. Each
 * line is cut at blanks, checked and only then unescaped; a line that doesn't fit is skipped, and
 * the rest still count.
 */
#include "core/storage/mountinfo.hpp"

#include <charconv>
#include <optional>

namespace vorlane::storage {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The whole text must be digits: empty text, trailing characters and values past 32 bits give
// none.
std::optional<std::uint32_t> decimal(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The first `count` fields separated by single blanks; fewer when the line is shorter.
std::vector<std::string_view> leading_fields(std::string_view line, size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() < count && !line.empty()) {
    const size_t blank = line.find(' ');
    // Two blanks in a row give an empty field, so later fields keep their positions.
    fields.push_back(line.substr(0, blank));
    line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  }
  return fields;
}

}  // namespace

std::string unescape_mountinfo(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // A first digit of at most 3 keeps the value within a byte (\377 is 255). For \040 the sum is
    // 0 × 64 + 4 × 8 + 0 = 32, a blank. A backslash without three such digits is copied as it is.
    if (field[i] == '\\' && field.size() - i > 3 && field[i + 1] <= '3' && is_octal(field[i + 1]) &&
        is_octal(field[i + 2]) && is_octal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      // The loop's own step moves past the fourth character.
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::vector<MountInfoEntry> parse_mountinfo(std::string_view text) {
  std::vector<MountInfoEntry> entries;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    const auto fields = leading_fields(line, 5);
    if (fields.size() < 5) continue;
    const size_t colon = fields[2].find(':');
    if (colon == std::string_view::npos) continue;
    const auto major = decimal(fields[2].substr(0, colon));
    const auto minor = decimal(fields[2].substr(colon + 1));
    if (!major || !minor || fields[3].empty() || fields[4].empty()) continue;
    // Unescaping has to wait until the line is split, or a blank in a folder name would end its
    // field early.
    entries.push_back({*major, *minor, unescape_mountinfo(fields[3]), unescape_mountinfo(fields[4])});
  }
  return entries;
}

}  // namespace vorlane::storage
