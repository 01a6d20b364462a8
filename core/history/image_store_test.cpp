/*
 * Runs the image store on a test folder: storing twice, damaging a stored file, asking for an
 * absent one, judging names and writing into a folder that does not exist.
 */
#include "core/history/image_store.hpp"

#include <gtest/gtest.h>

#include "core/testing/test_folder.hpp"

namespace vorlane::history {
namespace {

// SHA-256 of 256 bytes of 0x01.
std::vector<std::uint8_t> ones() { return std::vector<std::uint8_t>(256, 1); }

TEST(ImageStore, AnImageIsStoredOnceUnderItsHash) {
  testing::TestFolder folder;
  const auto first = store_image(folder.path(), ones());
  ASSERT_TRUE(first) << first.error();
  EXPECT_TRUE(is_image_hash(first->hash));
  EXPECT_TRUE(first->written);
  EXPECT_EQ(testing::names_in(folder.path()), std::set<std::string>{first->hash});
  const auto again = store_image(folder.path(), ones());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->hash, first->hash);
  EXPECT_FALSE(again->written);
  EXPECT_EQ(load_image(folder.path(), first->hash).value(), ones());
}

TEST(ImageStore, ADamagedImageIsReportedNotReturned) {
  testing::TestFolder folder;
  const std::string hash = store_image(folder.path(), ones()).value().hash;
  // The damaged file has the same 256 bytes in length as the good one, so a size check would miss
  // it and only the hash tells them apart.
  testing::write_file(folder.path() / hash, std::string(256, '\x02'));
  EXPECT_EQ(load_image(folder.path(), hash).error(),
            "restore point image " + hash + " is damaged: its bytes no longer match their SHA-256");
  // Storing the same image again mends it.
  EXPECT_TRUE(store_image(folder.path(), ones()).value().written);
  EXPECT_EQ(load_image(folder.path(), hash).value(), ones());

  // Well formed as a name, so the error comes from the file's absence and not from its spelling.
  const std::string missing(64, '0');
  EXPECT_EQ(load_image(folder.path(), missing).error(), "no restore point image " + missing);
}

TEST(ImageStore, OnlyLowerCaseHexOfTheRightLengthIsAHash) {
  EXPECT_TRUE(is_image_hash(std::string(64, 'f')));
  // The first two miss the length by one on either side. The last two are 64 characters long, so
  // only the check of each character turns the slash and the dots away.
  for (const std::string bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                                std::string(62, 'a') + "/x", std::string(61, 'a') + "../"}) {
    EXPECT_FALSE(is_image_hash(bad)) << bad;
  }
}

TEST(ImageStore, AFolderThatCannotBeWrittenIsReported) {
  testing::TestFolder folder;
  EXPECT_EQ(store_image(folder.path() / "missing", ones()).error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vorlane::history
