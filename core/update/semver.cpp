/*
 * Parses semantic versions and orders them. parse_semver cuts the text from the right, build
 * metadata first, then the pre-release, then the three numbers, and checks the pieces with the
 * small helpers above it. compare_semver relies on that checking: numeric identifiers are compared
 * by length first, which is right only because parsing refuses leading zeros.
 */
#include "core/update/semver.hpp"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "core/text.hpp"

namespace vorlane::update {
namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

bool has_leading_zero(std::string_view digits) { return digits.size() > 1 && digits[0] == '0'; }

// Overflow fails too: from_chars reports 99999999999999999999 as out of range for 64 bits instead
// of wrapping.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (!is_digits(s) || has_leading_zero(s)) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// Keeps empty parts, so "a..b" gives "a", "", "b" and "" gives one empty part; is_identifier and
// parse_number then refuse them. The views point into the text behind `s`.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_num = is_digits(a);
  const bool b_num = is_digits(b);
  if (a_num && b_num) {
    // Valid numeric identifiers have no leading zeros, so the longer is the larger, whatever their size.
    if (a.size() != b.size()) return a.size() <=> b.size();
    // At equal length, text order is numeric order. "2" against "11" was settled above by length,
    // 1 below 2.
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  const auto bad = [&](std::string_view why) {
    return fail(fmt::format("{} is not a semantic version: {}", quoted_form(text), why));
  };
  SemVer v;
  std::string_view rest = text;
  // '+' is looked for first because build metadata may contain '-': "1.0.0+a-b" has the build
  // "a-b" and no pre-release.
  if (const size_t plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = rest.substr(plus + 1);
    for (std::string_view id : split(v.build, '.')) {
      if (!is_identifier(id)) return bad("malformed build metadata");
    }
    rest = rest.substr(0, plus);
  }
  if (const size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(dash + 1), '.')) {
      if (!is_identifier(id)) return bad("malformed pre-release");
      // Concerns all-digit identifiers only: "01" is refused, while "0" and "01a" pass.
      if (is_digits(id) && has_leading_zero(id)) return bad("a numeric pre-release identifier has a leading zero");
      v.pre_release.emplace_back(id);
    }
    rest = rest.substr(0, dash);
  }
  const std::vector<std::string_view> core = split(rest, '.');
  // The size test comes first, which keeps the three indexes in range.
  if (core.size() != 3 || !parse_number(core[0], v.major) || !parse_number(core[1], v.minor) ||
      !parse_number(core[2], v.patch)) {
    return bad("expected MAJOR.MINOR.PATCH");
  }
  return v;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // true orders above false, so a release comes out greater than its pre-release, and two
    // releases come out equal.
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  const size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace vorlane::update
