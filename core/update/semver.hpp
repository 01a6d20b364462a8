#pragma once
// Semantic versions (semver.org 2.0.0): MAJOR.MINOR.PATCH, an optional pre-release after '-' and optional build
// metadata after '+'.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::update {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
  std::string build;                     // kept as written; it never takes part in the order
};

// Strict: no leading 'v', no leading zeros in numbers, no empty identifiers. Errors name the text.
Result<SemVer> parse_semver(std::string_view text);

// Precedence: numbers first; a pre-release comes before its release; pre-release identifiers compare one by one,
// numbers numerically and below words, words in ASCII order, and a shorter list first when all else is equal.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace vorlane::update
