/*
 * Checks the minisign parsers and the verifier from two sides. A key and signature from the
 * minisign tool tie the code to what that tool writes, while keys from the testing helpers let a
 * test choose the signer, the key id and the algorithm tag. The refusal tests damage one part of
 * well-formed text at a time and compare the error, which shows which check refused it.
 */
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/update/minisign.hpp"
#include "core/update/minisign_testing.hpp"

namespace vorlane::update {
namespace {

using ::testing::HasSubstr;

// The span borrows the text, so the string behind it has to live through the call that uses it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Made by the minisign 0.11 tool: "minisign -G -W", then "minisign -S -t ..." over kToolData.
constexpr std::string_view kToolKeySetting =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgREI0RkVCRkRDQkY4NzFBOQpSV1NwY2ZqTC9ldFAyOVoxR2RpVzNVditjZT"
    "doRWJmZjRHY2tXN0JHc2UzWW9HRkNsL3ZWSjZudQo=";
// The newline belongs to the signed bytes; without it the digest differs and the tool's signature
// fails.
constexpr std::string_view kToolData = "VORLANE test package\n";
constexpr std::string_view kToolSignature =
    "untrusted comment: signature from minisign secret key\n"
    "RUSpcfjL/etP24U7QOG1+pp6ypza3S7Gnd5z7UN0bIDq3YNS/MCQXH0rEWOQOqB/p+UKXjhxyXIyJN6YIZCo1v5wep5wLXJ4rg0=\n"
    "trusted comment: timestamp:1700000000\tfile:pkg.bin\thashed\n"
    "LMw26lLns2adssFMooL44N6YKRAaPTYWHTLTCsaNpd3vBkfLG84e+rhKda8XyTDhljnO8MsW57D64JX5GNz8Dw==\n";

TEST(Minisign, VerifiesWhatTheMinisignToolSigned) {
  ASSERT_EQ(kToolKeySetting.size(), 152u);
  auto key = parse_minisign_public_key_base64(kToolKeySetting);
  ASSERT_TRUE(key) << key.error();
  EXPECT_EQ(key_id_text(key->key_id), "DB4FEBFDCBF871A9");
  auto sig = parse_minisign_signature(kToolSignature);
  ASSERT_TRUE(sig) << sig.error();
  EXPECT_EQ(sig->trusted_comment, "timestamp:1700000000\tfile:pkg.bin\thashed");
  EXPECT_TRUE(verify_minisign(*key, *sig, bytes_of(kToolData)));

  std::string altered(kToolData);
  // The key ids still match, so the refusal has to come from the digest signature.
  altered[0] = 'v';
  auto tampered = verify_minisign(*key, *sig, bytes_of(altered));
  ASSERT_FALSE(tampered);
  EXPECT_EQ(tampered.error(), "the update package does not match its signature");

  // The package and its signature stay as they were, so the first signature check passes and only
  // the global signature can notice the changed file name.
  auto recommented = *sig;
  recommented.trusted_comment = "timestamp:1700000000\tfile:other.bin\thashed";
  auto comment = verify_minisign(*key, recommented, bytes_of(kToolData));
  ASSERT_FALSE(comment);
  EXPECT_THAT(comment.error(), HasSubstr("trusted comment"));
}

TEST(Minisign, ChecksTheKeyIdAndTheKeyItself) {
  const auto signer = testing::make_signing_key();
  const std::string data = "package bytes";
  // The helper returns the text of a signature file, so the parser is exercised here together with
  // the verifier.
  auto sig = parse_minisign_signature(testing::sign(signer, bytes_of(data)));
  ASSERT_TRUE(sig) << sig.error();

  auto own = parse_minisign_public_key_base64(testing::public_key_setting(signer));
  ASSERT_TRUE(own) << own.error();
  EXPECT_TRUE(verify_minisign(*own, *sig, bytes_of(data)));

  // This second key has an id of its own, so check_signer refuses before any signature is checked.
  // The exact message below also pins which id is named as the signer's and which as the trusted
  // one.
  auto other = parse_minisign_public_key_base64(testing::public_key_setting(testing::make_signing_key()));
  ASSERT_TRUE(other);
  auto foreign = verify_minisign(*other, *sig, bytes_of(data));
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error(), fmt::format("the update is signed with key {}, but this build trusts only key {}",
                                         key_id_text(signer.key_id), key_id_text(other->key_id)));

  // A forger who copies the trusted key id still cannot make the signature verify.
  auto forger = testing::make_signing_key();
  // Only the id is replaced and the forger's own secret key stays. The id check therefore passes,
  // and the error expected below is the one from the digest signature.
  forger.key_id = signer.key_id;
  auto forged = parse_minisign_signature(testing::sign(forger, bytes_of(data)));
  ASSERT_TRUE(forged);
  auto refused = verify_minisign(*own, *forged, bytes_of(data));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "the update package does not match its signature");
}

TEST(Minisign, RefusesMalformedKeys) {
  const auto k = testing::make_signing_key();
  const std::string file = testing::public_key_file(k);
  // 42 bytes make 42 / 3 * 4 = 56 base64 characters with no padding, so this takes the key line
  // without its newline.
  const std::string key_line = file.substr(file.find('\n') + 1, 56);
  // The settings are base64 of a whole file, so most cases wrap their damaged text once more. The
  // empty setting decodes to an empty file and fails on the line count, not on the base64. Cutting
  // the key line to 52 characters leaves valid base64 of 39 bytes, which reaches the size check.
  // The 42 'x' bytes pass that check and are refused for their tag.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "expected a comment line and a key line"},
      {"not base64!", "not base64 text"},
      {testing::base64(key_line), "expected a comment line and a key line"},
      {testing::base64("comment\n" + key_line + "\n"), "the first line is not an untrusted comment"},
      {testing::base64("untrusted comment: x\n" + key_line.substr(0, 52) + "\n"),
       "the key line is not the base64 of 42 bytes"},
      {testing::base64("untrusted comment: x\n" + key_line + "\nmore\n"), "expected a comment line and a key line"},
      {testing::base64("untrusted comment: x\n" + testing::base64(std::string(42, 'x')) + "\n"),
       "unknown key algorithm \"xx\""},
  };
  for (const auto& [setting, why] : cases) {
    auto key = parse_minisign_public_key_base64(setting);
    ASSERT_FALSE(key) << setting;
    EXPECT_EQ(key.error(), "malformed update public key: " + why) << setting;
  }
  // Goes straight to the parser of the file text, without the outer base64. The text has a CR
  // before its LF and no final newline, so both allowances are tried at once.
  auto crlf = parse_minisign_public_key("untrusted comment: x\r\n" + key_line);
  ASSERT_TRUE(crlf) << crlf.error();
  EXPECT_EQ(crlf->key_id, k.key_id);
}

TEST(Minisign, RefusesMalformedSignatures) {
  const auto k = testing::make_signing_key();
  const std::string good = testing::sign(k, bytes_of("x"));
  std::vector<std::string> lines;
  // Relies on a newline after the last line too: without one, `end` would be npos, end + 1 would
  // wrap to 0 and the loop would start again from the top.
  for (size_t at = 0; at < good.size();) {
    const size_t end = good.find('\n', at);
    lines.push_back(good.substr(at, end - at));
    at = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u);
  // Puts a newline after each part, so the joined text has exactly as many lines as there are
  // parts.
  const auto join = [](std::vector<std::string> parts) {
    std::string text;
    for (const auto& p : parts) text += p + "\n";
    return text;
  };
  // Dropping the first 4 characters of the signature line removes 3 bytes and leaves valid base64
  // of 71, while an added "=" breaks the decoding; both give the same error. Cutting the global
  // signature to 40 characters leaves 30 bytes. The last two cases are signed with another tag, so
  // they pass the size check and reach the algorithm checks.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "expected four lines"},
      {join({lines[0], lines[1], lines[2]}), "expected four lines"},
      {join({"comment", lines[1], lines[2], lines[3]}), "the first line is not an untrusted comment"},
      {join({lines[0], lines[1].substr(4), lines[2], lines[3]}), "the signature line is not the base64 of 74 bytes"},
      {join({lines[0], lines[1] + "=", lines[2], lines[3]}), "the signature line is not the base64 of 74 bytes"},
      {join({lines[0], lines[1], "comment", lines[3]}), "the third line is not a trusted comment"},
      {join({lines[0], lines[1], lines[2], lines[3].substr(0, 40)}), "the global signature line is not the base64"},
      {testing::sign(k, bytes_of("x"), "t", "Ed"), "signed without prehashing (algorithm \"Ed\")"},
      {testing::sign(k, bytes_of("x"), "t", "Zz"), "unknown signature algorithm \"Zz\""},
  };
  for (const auto& [text, why] : cases) {
    auto sig = parse_minisign_signature(text);
    ASSERT_FALSE(sig) << text;
    // The prefix and the reason are matched apart, because the table holds only a piece of some
    // messages.
    EXPECT_THAT(sig.error(), ::testing::StartsWith("malformed update signature: ")) << text;
    EXPECT_THAT(sig.error(), HasSubstr(why)) << text;
  }
  std::string crlf = good;
  // After the insert the LF sits at at + 1, so the step of 2 goes past both characters. A step of
  // 1 would find the same LF again and never end.
  for (size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
  EXPECT_TRUE(parse_minisign_signature(crlf));
  EXPECT_TRUE(parse_minisign_signature(good.substr(0, good.size() - 1)));  // no final newline
}

}  // namespace
}  // namespace vorlane::update
