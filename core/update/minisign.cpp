/*
 * Reads minisign key and signature files and verifies package bytes against them with libsodium.
 * Both parsers split the text into lines, decode the base64 ones, check their exact size and
 * algorithm tag, and then copy the fields out at fixed offsets. Verification compares key ids
 * first, then checks the signature of the package digest, then the one that covers the trusted
 * comment. Refusals come back as error text, while a failed libsodium start aborts the process.
 */
#include "core/update/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "core/text.hpp"

namespace vorlane::update {
namespace {

// The final space is part of the prefix, so a line that ends at the colon is refused.
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// Can be called before each use: sodium_init returns 1 when the library is already set up, and
// only a negative value is a failure.
void ensure_sodium() {
  // Only fails when the system cannot give randomness, which verification never asks for; nothing would work.
  if (sodium_init() < 0) std::abort();
}

// The lines of a small text file: split at LF, a CR before each LF dropped, one final newline allowed.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into `text` and must not outlive it. Empty text gives no lines, "a\n" gives
  // one and "a\n\n" gives two, so an extra blank line at the end changes the count the parsers
  // check.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  // Four characters carry three bytes, and the extra 3 cover a remainder: a 56-character key line
  // gets room for 45 bytes and uses 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  size_t length = 0;
  ensure_sodium();
  // No characters are set to be ignored and no end pointer is passed, so a stray character
  // anywhere, even after valid base64, makes the decoding fail. This variant also requires the
  // padding.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

template <size_t N>
bool take(const std::vector<std::uint8_t>& bytes, size_t at, std::array<std::uint8_t, N>& out) {
  if (bytes.size() < at + N) return false;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
  return true;
}

// Minisign's two algorithm tags, as they start the decoded key and signature lines.
std::string_view algorithm_of(const std::vector<std::uint8_t>& bytes) {
  // The min keeps the view inside a buffer shorter than two bytes. The view borrows from `bytes`.
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(bytes.size(), 2));
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  const auto bad = [](std::string_view why) { return fail(fmt::format("malformed update public key: {}", why)); };
  const std::vector<std::string_view> lines = lines_of(file_text);
  if (lines.size() != 2) return bad("expected a comment line and a key line");
  if (!lines[0].starts_with(kUntrustedPrefix)) return bad("the first line is not an untrusted comment");
  const auto bytes = decode_base64(lines[1]);
  if (!bytes || bytes->size() != 42) return bad("the key line is not the base64 of 42 bytes");
  if (algorithm_of(*bytes) != "Ed") {
    // The tag can be any two bytes, so it is made valid UTF-8 and then escaped before it goes into
    // the message.
    return bad(fmt::format("unknown key algorithm {}", quoted_form(lossy_utf8(algorithm_of(*bytes)))));
  }
  MinisignPublicKey key;
  // The results of take can be ignored because the size was checked above: 2 + 8 + 32 = 42.
  take(*bytes, 2, key.key_id);
  take(*bytes, 10, key.key);
  return key;
}

Result<MinisignPublicKey> parse_minisign_public_key_base64(std::string_view base64_text) {
  const auto file = decode_base64(base64_text);
  if (!file) return fail("malformed update public key: not base64 text");
  // The view borrows from `file`, which lives until the parser has copied the key into its own
  // arrays.
  return parse_minisign_public_key(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
}

Result<MinisignSignature> parse_minisign_signature(std::string_view file_text) {
  const auto bad = [](std::string_view why) { return fail(fmt::format("malformed update signature: {}", why)); };
  const std::vector<std::string_view> lines = lines_of(file_text);
  if (lines.size() != 4) {
    return bad("expected four lines: untrusted comment, signature, trusted comment, global signature");
  }
  if (!lines[0].starts_with(kUntrustedPrefix)) return bad("the first line is not an untrusted comment");
  const auto sig = decode_base64(lines[1]);
  if (!sig || sig->size() != 74) return bad("the signature line is not the base64 of 74 bytes");
  // Signature lines must carry "ED", although the key line of the same signer carries "Ed". The
  // comparison is case-sensitive, and the older form gets a message that names the remedy.
  if (algorithm_of(*sig) == "Ed")
    return bad("the file is signed without prehashing (algorithm \"Ed\"); sign it with \"ED\"");
  if (algorithm_of(*sig) != "ED") {
    return bad(fmt::format("unknown signature algorithm {}", quoted_form(lossy_utf8(algorithm_of(*sig)))));
  }
  if (!lines[2].starts_with(kTrustedPrefix)) return bad("the third line is not a trusted comment");
  const auto global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return bad("the global signature line is not the base64 of 64 bytes");
  MinisignSignature out;
  // The exact size checks cover these copies as well: 2 + 8 + 64 = 74, and 64 for the global
  // signature.
  take(*sig, 2, out.key_id);
  take(*sig, 10, out.signature);
  out.trusted_comment = lines[2].substr(kTrustedPrefix.size());
  take(*global, 0, out.global_signature);
  return out;
}

std::string key_id_text(const MinisignKeyId& id) {
  std::string text;
  // The id is stored with its low byte first, so it is printed from the last byte back: an id
  // stored as A9 71 ... DB reads "DB...71A9".
  for (auto it = id.rbegin(); it != id.rend(); ++it) text += fmt::format("{:02X}", *it);
  return text;
}

Status check_signer(const MinisignPublicKey& key, const MinisignSignature& signature) {
  // Neither signature covers the key id, so a match here does not show who signed. It picks the
  // clearer error for a foreign key; the proof is left to verify_minisign.
  if (signature.key_id != key.key_id) {
    return fail(fmt::format("the update is signed with key {}, but this build trusts only key {}",
                            key_id_text(signature.key_id), key_id_text(key.key_id)));
  }
  return {};
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data) {
  if (auto signer = check_signer(key, signature); !signer) return signer;
  ensure_sodium();
  // The digest must have the full 64 bytes, since the length is part of BLAKE2b's parameters and a
  // shorter one would not match what was signed. The null key makes it a plain hash.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
  if (crypto_sign_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data()) != 0) {
    return fail("the update package does not match its signature");
  }
  // The signed message is the 64 signature bytes followed by the comment without its "trusted
  // comment: " prefix, which the parser has already cut off. Another order or a kept prefix would
  // fail genuine files.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return fail("the trusted comment of the update signature does not match its global signature");
  }
  return {};
}

}  // namespace vorlane::update
