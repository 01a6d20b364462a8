/*
 * Turns error numbers, raw bytes, paths and durations into text for messages, and classifies and
 * trims Unicode characters. The UTF-8 work rests on two helpers: one measures the valid sequence
 * at an index, and when it answers 0 the other says how many bytes to pass over. lossy_utf8 and
 * next_code_point both step by this pair, so they split the same bytes at the same places, and
 * trimming walks by next_code_point. The helpers hold the same byte limits separately, so a change
 * to one must be made in the other.
 */
#include "core/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace vorlane {

std::string os_error_text(int errnum) {
  char buf[256];
  // GNU strerror_r may return a static string instead of filling buf.
  const char* text = strerror_r(errnum, buf, sizeof buf);
  return fmt::format("{} (os error {})", text, errnum);
}

std::string os_error_text(const std::error_code& ec) {
  // On POSIX both categories carry errno values, so either can be described by strerror_r; another
  // category's numbers mean something else and keep their own message.
  if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
    return os_error_text(ec.value());
  }
  return ec.message();
}

std::string quoted_form(std::string_view value) {
  std::string out = "\"";
  // Read as unsigned char: where char is signed, bytes from 0x80 up would be negative, fall under
  // 0x20 and be escaped instead of copied.
  for (unsigned char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += fmt::format("\\u{{{:x}}}", c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
size_t utf8_sequence_length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t len = 0;
  // The second byte's range narrows after four leads: E0 and F0 would otherwise admit overlong
  // forms, ED surrogates, and F4 values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes, C0 and C1 (which could only begin overlong forms) and F5 to FF start no
    // sequence.
    return 0;
  }
  if (i + 1 >= s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k) {
    if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) return 0;
  }
  return len;
}

// How many bytes one invalid sequence spans: its longest valid prefix, at least one byte.
size_t invalid_span(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
  if (c < 0xC2 || c > 0xF4) return 1;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c == 0xE0) lo = 0xA0;
  if (c == 0xED) hi = 0x9F;
  if (c == 0xF0) lo = 0x90;
  if (c == 0xF4) hi = 0x8F;
  size_t k = 1;
  // E2 82 followed by 'x' stops at k = 2, so the two bytes count as one invalid sequence and 'x'
  // is kept. ED A0 80 stops at k = 1, since A0 is above 9F, and spans one byte.
  for (; k < len && i + k < s.size(); ++k) {
    const auto d = static_cast<unsigned char>(s[i + k]);
    if (k == 1 ? (d < lo || d > hi) : (d & 0xC0) != 0x80) break;
  }
  return k;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    if (const size_t len = utf8_sequence_length(bytes, i)) {
      out.append(bytes.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      i += invalid_span(bytes, i);
    }
  }
  return out;
}

// i must be below bytes.size(), as the byte there is read unchecked; i then moves by at least one,
// so loops over it end.
char32_t next_code_point(std::string_view bytes, size_t& i) {
  const size_t len = utf8_sequence_length(bytes, i);
  if (len == 0) {
    i += invalid_span(bytes, i);
    return U'\uFFFD';
  }
  const auto c = static_cast<unsigned char>(bytes[i]);
  // The lead byte gives its low bits and each later byte six more: C3 A9 gives 3, then 3 << 6 |
  // 0x29 = 0xE9.
  char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
  i += len;
  return cp;
}

bool is_format_character(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  return std::ranges::any_of(kRanges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  // begin at text.size() means no visible character was met yet; with end still 0, text of white
  // space alone comes out empty.
  size_t begin = text.size();
  size_t end = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    if (is_white_space(next_code_point(text, i))) continue;
    if (begin == text.size()) begin = start;
    // Moves past each visible character, so white space between two of them stays and only the
    // trailing run is cut.
    end = i;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

std::string duration_text(std::chrono::milliseconds d) {
  // Zero divides evenly too, but is kept out so that it reads "0ms"; 1500 reads "1500ms".
  if (d.count() % 1000 == 0 && d.count() != 0) return fmt::format("{}s", d.count() / 1000);
  return fmt::format("{}ms", d.count());
}

}  // namespace vorlane
