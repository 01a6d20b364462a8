#include "core/storage/icmt_meta.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace vorlane::storage {

namespace {

constexpr double kMinF0 = 20.0;
constexpr double kMaxF0 = 12000.0;
constexpr std::int64_t kMaxIndex = std::numeric_limits<std::int32_t>::max();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The blanks of C's isspace in the "C" locale, which is what the pedal's own parser skips.
std::string_view skip_blanks(std::string_view s) {
  const auto at = s.find_first_not_of(" \t\n\v\f\r");
  return at == std::string_view::npos ? std::string_view{} : s.substr(at);
}

std::size_t digit_run(std::string_view s, std::size_t from) {
  std::size_t i = from;
  while (i < s.size() && is_digit(s[i])) ++i;
  return i - from;
}

// The longest prefix [+-]digits[.digits] as a double; 0 when it holds no digit.
double lenient_decimal(std::string_view text) {
  std::string_view s = skip_blanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const std::size_t whole = digit_run(s, 0);
  std::size_t len = whole;
  std::size_t fraction = 0;
  if (len < s.size() && s[len] == '.') {
    fraction = digit_run(s, len + 1);
    len += 1 + fraction;
  }
  if (whole + fraction == 0) return 0;
  double value = 0;
  // Out-of-range results (overflow or underflow) are outside the valid f0 band either way.
  if (std::from_chars(s.data(), s.data() + len, value, std::chars_format::fixed).ec != std::errc{}) return 0;
  return negative ? -value : value;
}

}  // namespace

std::int64_t atoi_lenient(std::string_view text) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::string_view s = skip_blanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  std::int64_t value = 0;
  for (std::size_t i = 0, n = digit_run(s, 0); i < n; ++i) {
    const int d = s[i] - '0';
    value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
  }
  return negative ? -value : value;
}

std::optional<IcmtMeta> parse_icmt_meta(std::string_view text, std::uint64_t frames) {
  if (std::count(text.begin(), text.end(), ',') != 2) return std::nullopt;
  const auto first = text.find(',');
  const auto second = text.find(',', first + 1);
  const std::int64_t start = atoi_lenient(text.substr(0, first));
  const std::int64_t end = atoi_lenient(text.substr(first + 1, second - first - 1));
  const double f0 = lenient_decimal(text.substr(second + 1));

  const auto n = static_cast<std::int64_t>(std::min<std::uint64_t>(frames, std::numeric_limits<std::int64_t>::max()));
  if (start < 0 || end > n - 1 || start > n - 2 || end <= 0 || !(f0 >= kMinF0 && f0 <= kMaxF0)) return std::nullopt;
  // Indices past 32 bits (files of more than 2^31 frames) would wrap to negative ones.
  if (end > kMaxIndex || start > kMaxIndex) return std::nullopt;
  return IcmtMeta{static_cast<std::int32_t>(start), static_cast<std::int32_t>(end), static_cast<float>(f0)};
}

}  // namespace vorlane::storage
