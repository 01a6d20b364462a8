#include "core/file_bytes.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/testing/test_folder.hpp"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;
using testing::write_file;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(ReadFileBytes, ReadsAFileUpToTheLimit) {
  TestFolder folder;
  write_file(folder.path() / "f", "12345");
  EXPECT_EQ(read_file_bytes(folder.path() / "f", 5).value(), (std::vector<std::uint8_t>{'1', '2', '3', '4', '5'}));
  EXPECT_EQ(read_file_bytes(folder.path() / "f", 4).error(), "too large (5 bytes; at most 4 bytes)");
  write_file(folder.path() / "empty", "");
  EXPECT_TRUE(read_file_bytes(folder.path() / "empty", 0).value().empty());
  EXPECT_EQ(read_file_bytes(folder.path() / "missing", 10).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(read_file_bytes(folder.path(), 10).error(), "Is a directory (os error 21)");
}

// A huge file is refused from its size, before anything is read (sparse: it takes no room).
TEST(ReadFileBytes, AFileOverTheLimitIsRefusedByItsSize) {
  TestFolder folder;
  const fs::path huge = folder.path() / "huge.wav";
  write_file(huge, "");
  fs::resize_file(huge, 3 * kGiB);
  EXPECT_EQ(read_file_bytes(huge, 2 * kGiB).error(), "too large (3221225472 bytes; at most 2 GiB)");
}

// A source without a size (a device, a pipe) is read only until it passes the limit.
TEST(ReadFileBytes, AnEndlessSourceStopsAtTheLimit) {
  EXPECT_EQ(read_file_bytes("/dev/zero", std::uint64_t{1} << 20).error(), "too large (1048577 bytes; at most 1 MiB)");
  EXPECT_EQ(read_file_bytes("/dev/zero", 700 * 1024).error(), "too large (716801 bytes; at most 700 KiB)");
}

}  // namespace
}  // namespace vorlane
