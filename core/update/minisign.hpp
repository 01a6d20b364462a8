#pragma once
// Minisign public keys and signatures (Ed25519), the form update packages are signed in.
//
// Key file:        "untrusted comment: <text>" / base64("Ed" || key id (8) || public key (32))
// Signature file:  "untrusted comment: <text>" / base64("ED" || key id (8) || signature (64))
//                  "trusted comment: <text>"   / base64(global signature (64))
// "ED" signs the BLAKE2b-512 digest of the file; the global signature signs signature || trusted comment, so the
// trusted comment cannot be changed either. The older "Ed" form, which signs the whole file, is refused.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane::update {

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};  // over the BLAKE2b-512 digest of the file
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};  // over signature || trusted_comment
};

// The text of a minisign public key file (two lines; a final newline and CR before LF are allowed).
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);

// The form a build is configured with: the base64 of a whole key file's text (152 characters for the file
// minisign writes).
Result<MinisignPublicKey> parse_minisign_public_key_base64(std::string_view base64_text);

// The text of a minisign signature file (four lines; a final newline and CR before LF are allowed).
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// The key id as minisign prints it: the 8 bytes as a little-endian number in 16 upper-case hex digits.
std::string key_id_text(const MinisignKeyId& id);

// Fails when the signature names another key than `key`.
Status check_signer(const MinisignPublicKey& key, const MinisignSignature& signature);

// check_signer, then the signature of `data`, then the global signature of the trusted comment.
Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data);

}  // namespace vorlane::update
