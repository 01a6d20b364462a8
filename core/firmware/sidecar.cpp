/*
 * Finds the checksum file beside an update image, reads the digest from it and compares it with
 * the digest of the image's bytes. fw_sidecar_sha256 runs the whole chain: find_fw_sidecar, a
 * size-limited read, sidecar_digest, then sha256_hex. Having no sidecar is a normal outcome,
 * whereas one that is unreadable, malformed or different is an error.
 */
#include "core/firmware/sidecar.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <algorithm>
#include <array>

#include "core/file_bytes.hpp"
#include "core/text.hpp"

namespace vorlane::firmware {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDigestDigits = 64;

// Lower case only: sidecar_digest converts A to Z before it asks.
bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<fs::path> find_fw_sidecar(const fs::path& image) {
  fs::path appended = image;
  appended += ".sha256";
  fs::path replaced = image;
  replaced.replace_extension("sha256");
  for (const fs::path& candidate : {appended, replaced}) {
    // With an error code the check does not throw; a candidate that is missing or cannot be
    // examined is skipped. For an image without an extension both candidates are the same path.
    std::error_code ec;
    if (fs::is_regular_file(fs::status(candidate, ec))) return candidate;
  }
  return std::nullopt;
}

Result<std::string> sidecar_digest(std::string_view text) {
  // The conversion changes the text only where it is not valid UTF-8, so any difference refuses
  // the whole file, even if the fault lies after the digest.
  if (lossy_utf8(text) != text) return fail("cannot read the .sha256 sidecar: not valid UTF-8 text");
  size_t start = 0;
  // `next` runs one code point ahead of `start`, so the break leaves `start` on the first byte
  // that is not white space. Text of white space only ends with an empty word, which the length
  // check refuses.
  for (size_t next = 0; start < text.size(); start = next) {
    if (!is_white_space(next_code_point(text, next))) break;
  }
  size_t end = start;
  for (size_t next = start; end < text.size(); end = next) {
    if (is_white_space(next_code_point(text, next))) break;
  }
  std::string token(text.substr(start, end - start));
  for (char& c : token) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (token.size() != kDigestDigits || !std::ranges::all_of(token, is_hex_digit)) {
    return fail("bad .sha256 sidecar (expected 64 hex chars first)");
  }
  return token;
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
  // Once per process, before the first call into the library; it is thread-safe and idempotent.
  static const int initialised = sodium_init();
  (void)initialised;
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), bytes.data(), bytes.size());
  std::string hex;
  for (unsigned char b : digest) hex += fmt::format("{:02x}", b);
  return hex;
}

Result<SidecarCheck> fw_sidecar_sha256(const fs::path& image, std::span<const std::uint8_t> bytes) {
  const auto sidecar = find_fw_sidecar(image);
  if (!sidecar) return SidecarCheck::none;
  const auto text = read_file_bytes(*sidecar, kSidecarFileLimit);
  if (!text) return fail("cannot read the .sha256 sidecar: " + text.error());
  const auto expected = sidecar_digest(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  if (!expected) return fail(expected.error());
  // Hashed only once a usable digest is there to compare with, so an image without a sidecar costs
  // no hashing.
  const std::string actual = sha256_hex(bytes);
  if (*expected != actual) {
    return fail(fmt::format("sha256 mismatch (sidecar {}… ≠ file {}…)", expected->substr(0, 8), actual.substr(0, 8)));
  }
  return SidecarCheck::verified;
}

}  // namespace vorlane::firmware
