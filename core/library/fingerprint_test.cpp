#include "core/library/fingerprint.hpp"

#include <gtest/gtest.h>

namespace vorlane::library {
namespace {

TEST(SoundFingerprint, IsTheHashOfEverythingButTheName) {
  // SHA-256 of 216 zero bytes (worked out apart from this code): the all-zero image without its name field.
  EXPECT_EQ(sound_fingerprint(Image{}), "a5645e7a3fa0866cde8842c4dab96567507c3d1a3c028b816bc63f6966367b70");
  EXPECT_EQ(sound_fingerprint(with_name(Image{}, "SAW LEAD")), sound_fingerprint(Image{}));
}

TEST(SoundFingerprint, EveryByteOutsideTheNameCounts) {
  const std::string plain = sound_fingerprint(Image{});
  for (const std::size_t offset :
       {std::size_t{0}, std::size_t{179}, std::size_t{220}, std::size_t{221}, std::size_t{222}, std::size_t{255}}) {
    Image image{};
    image[offset] = 1;
    EXPECT_NE(sound_fingerprint(image), plain) << offset;
  }
  Image renamed{};
  renamed[180] = 'A';
  renamed[219] = 'Z';
  EXPECT_EQ(sound_fingerprint(renamed), plain);
}

}  // namespace
}  // namespace vorlane::library
