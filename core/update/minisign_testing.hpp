#pragma once
// Test keys and signatures in minisign's formats, made with libsodium the way the minisign tool makes them.

#include <sodium.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/update/minisign.hpp"

namespace vorlane::update::testing {

struct SigningKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret_key{};
};

inline SigningKey make_signing_key() {
  if (sodium_init() < 0) std::abort();
  SigningKey k;
  randombytes_buf(k.key_id.data(), k.key_id.size());
  crypto_sign_keypair(k.public_key.data(), k.secret_key.data());
  return k;
}

inline std::string base64(std::span<const std::uint8_t> bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

inline std::string base64(std::string_view text) {
  return base64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The key file, as "minisign -G" writes it.
inline std::string public_key_file(const SigningKey& k) {
  std::vector<std::uint8_t> line = {'E', 'd'};
  line.insert(line.end(), k.key_id.begin(), k.key_id.end());
  line.insert(line.end(), k.public_key.begin(), k.public_key.end());
  return "untrusted comment: minisign public key " + key_id_text(k.key_id) + "\n" + base64(line) + "\n";
}

// The build setting for this key: base64 of the key file's text.
inline std::string public_key_setting(const SigningKey& k) { return base64(public_key_file(k)); }

// The signature file, as "minisign -S" writes it; `algorithm` "Ed" signs the data itself, as old minisign did.
inline std::string sign(const SigningKey& k, std::span<const std::uint8_t> data,
                        std::string_view trusted_comment = "timestamp:1700000000\tfile:vorlane-librarian\thashed",
                        std::string_view algorithm = "ED") {
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  const std::span<const std::uint8_t> message = algorithm == "ED" ? std::span<const std::uint8_t>(digest) : data;
  std::array<std::uint8_t, crypto_sign_BYTES> sig{};
  crypto_sign_detached(sig.data(), nullptr, message.data(), message.size(), k.secret_key.data());
  std::vector<std::uint8_t> line(algorithm.begin(), algorithm.end());
  line.insert(line.end(), k.key_id.begin(), k.key_id.end());
  line.insert(line.end(), sig.begin(), sig.end());
  std::vector<std::uint8_t> signed_comment(sig.begin(), sig.end());
  signed_comment.insert(signed_comment.end(), trusted_comment.begin(), trusted_comment.end());
  std::array<std::uint8_t, crypto_sign_BYTES> global{};
  crypto_sign_detached(global.data(), nullptr, signed_comment.data(), signed_comment.size(), k.secret_key.data());
  return "untrusted comment: signature from minisign secret key\n" + base64(line) +
         "\ntrusted comment: " + std::string(trusted_comment) + "\n" + base64(global) + "\n";
}

}  // namespace vorlane::update::testing
