/*
 * Hashes an image in two pieces around its name field and gives the digest as hex text.
 */
#include "core/library/fingerprint.hpp"

#include <sodium.h>

#include <array>

namespace vorlane::library {

std::string sound_fingerprint(const Image& image) {
  // Thread-safe and idempotent; needed once before the first call into the library.
  static const int initialised = sodium_init();
  (void)initialised;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  crypto_hash_sha256_update(&state, image.data(), kNameOffset);
  // The name ends at 180 + 40 = 220, so the second piece is 256 - 220 = 36 bytes long.
  const std::size_t after_name = kNameOffset + kNameLength;
  crypto_hash_sha256_update(&state, image.data() + after_name, kImageSize - after_name);
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  // Two digits for each of the 32 bytes, plus the closing NUL that sodium_bin2hex writes.
  std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
  return hex.data();
}

}  // namespace vorlane::library
