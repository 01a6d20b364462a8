/*
 * Checks the digest function against known values, the parsing of sidecar text through a table of
 * cases, and the lookup together with the comparison on real files in a temporary folder. Later
 * steps of the lookup test build on the files left by earlier ones, so their order matters.
 */
#include "core/firmware/sidecar.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/testing/test_folder.hpp"

namespace vorlane::firmware {
namespace {

using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

// The three bytes the digest below belongs to. They are passed to fw_sidecar_sha256 directly,
// which hashes what it is given and uses the image path only to find the sidecar.
const std::vector<std::uint8_t> kAbc = {'a', 'b', 'c'};
// SHA-256 of "abc" (FIPS 180-2, appendix B.1).
constexpr const char* kAbcDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kBadSidecar = "bad .sha256 sidecar (expected 64 hex chars first)";

TEST(Sidecar, Sha256OfKnownInputs) {
  EXPECT_EQ(sha256_hex(kAbc), kAbcDigest);
  // The digest of no bytes at all: an empty span is a valid input and not an error.
  EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Each refused case breaks one rule: 63 digits, 65 digits, a character glued to the digest, a
// letter beyond "f", no word at all, or a file name placed before the digest.
TEST(Sidecar, DigestIsTheFirstWordInEitherCase) {
  const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
  const struct {
    std::string text;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {kAbcDigest, kAbcDigest},
      {upper + "  x.bin\n", kAbcDigest},
      {"\n\t " + std::string(kAbcDigest) + "\r\n", kAbcDigest},
      // Unicode white space separates words too: U+3000 before, U+00A0 after.
      {"\u3000" + std::string(kAbcDigest) + "\u00a0x.bin", kAbcDigest},
      {std::string(kAbcDigest).substr(0, 63), nullptr},
      {std::string(kAbcDigest).substr(0, 63) + " x.bin", nullptr},
      {std::string(kAbcDigest) + "0", nullptr},
      {std::string(kAbcDigest) + "*x.bin", nullptr},
      {"g" + std::string(kAbcDigest).substr(1), nullptr},
      {"", nullptr},
      {" \n ", nullptr},
      {"x.bin " + std::string(kAbcDigest), nullptr},
  };
  // The text is streamed into each message, since the line number alone would not tell which case
  // failed.
  for (const auto& c : cases) {
    const auto digest = sidecar_digest(c.text);
    if (c.expected) {
      ASSERT_TRUE(digest) << c.text << ": " << digest.error();
      EXPECT_EQ(*digest, c.expected);
    } else {
      ASSERT_FALSE(digest) << c.text;
      EXPECT_EQ(digest.error(), kBadSidecar) << c.text;
    }
  }
  // The digest itself is fine here. The invalid byte sits in the file name, which is otherwise
  // ignored, and still makes the whole sidecar unreadable.
  EXPECT_EQ(sidecar_digest(std::string(kAbcDigest) + " \xff.bin").error(),
            "cannot read the .sha256 sidecar: not valid UTF-8 text");
}

TEST(Sidecar, LookupOrderAndOutcomes) {
  TestFolder dir;
  const auto image = dir.path() / "x.bin";
  write_file(image, "abc");
  EXPECT_EQ(find_fw_sidecar(image), std::nullopt);
  // No sidecar is a success with the value `none`, so callers can tell it from `verified` without
  // treating it as an error.
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).value(), SidecarCheck::none);

  // A folder under the first name does not count; the replaced extension is the second choice.
  std::filesystem::create_directory(dir.path() / "x.bin.sha256");
  write_file(dir.path() / "x.sha256", std::string(kAbcDigest) + "  x.bin\n");
  EXPECT_EQ(find_fw_sidecar(image), dir.path() / "x.sha256");
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).value(), SidecarCheck::verified);
  std::filesystem::remove(dir.path() / "x.bin.sha256");

  // Both present: the appended name wins, here with a wrong digest.
  write_file(dir.path() / "x.bin.sha256", std::string(64, '0'));
  EXPECT_EQ(find_fw_sidecar(image), dir.path() / "x.bin.sha256");
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).error(), "sha256 mismatch (sidecar 00000000… ≠ file ba7816bf…)");

  // One digit short. The good digest still lies in x.sha256, but the lookup has settled on the
  // first name and does not fall back when its content is bad.
  write_file(dir.path() / "x.bin.sha256", std::string(kAbcDigest).substr(0, 63));
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).error(), kBadSidecar);

  // A link to a sidecar counts; an unreadable one is reported with the OS error.
  std::filesystem::remove(dir.path() / "x.bin.sha256");
  std::filesystem::create_symlink(dir.path() / "x.sha256", dir.path() / "x.bin.sha256");
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).value(), SidecarCheck::verified);
  // Root may read a file whatever its permissions are, so the check would fail there. The sidecar
  // is still found, because looking at a file's type needs no read permission on it; only the read
  // fails.
  if (::geteuid() != 0) {
    std::filesystem::permissions(dir.path() / "x.sha256", std::filesystem::perms::none);
    EXPECT_EQ(fw_sidecar_sha256(image, kAbc).error(),
              "cannot read the .sha256 sidecar: Permission denied (os error 13)");
  }
}

// Appending and replacing the extension give the same path, "fw.sha256". The image is not even
// written, as only its path and the bytes passed in are used.
TEST(Sidecar, ImageWithoutExtensionLooksUnderOneName) {
  TestFolder dir;
  const auto image = dir.path() / "fw";
  write_file(dir.path() / "fw.sha256", std::string(kAbcDigest) + "\n");
  EXPECT_EQ(fw_sidecar_sha256(image, kAbc).value(), SidecarCheck::verified);
  // Empty bytes are hashed and compared like any others, so the message shows the start of the
  // digest of empty input.
  EXPECT_EQ(fw_sidecar_sha256(image, {}).error(), "sha256 mismatch (sidecar ba7816bf… ≠ file e3b0c442…)");
}

}  // namespace
}  // namespace vorlane::firmware
