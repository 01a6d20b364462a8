#include "core/file_bytes.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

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

// A file of /proc says it is empty and then gives more: it is read only until it passes the limit.
TEST(ReadFileBytes, AFileThatGrowsPastItsSizeStopsAtTheLimit) {
  EXPECT_EQ(read_file_bytes("/proc/self/maps", 16).error(), "too large (17 bytes; at most 16 bytes)");
}

// What is not a regular file is refused at once: a named pipe nobody writes to would block a plain open for ever.
TEST(ReadFileBytes, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TestFolder folder;
  const fs::path pipe = folder.path() / "x.vps";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return read_file_bytes(pipe, 1024); });
  if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Gives the blocked open its writer, so the test ends.
    ::close(::open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
    FAIL() << "the open waited for a writer";
  }
  EXPECT_EQ(read.get().error(), "\"x.vps\" is not a regular file");
  EXPECT_EQ(read_file_bytes("/dev/zero", 1024).error(), "\"zero\" is not a regular file");
  // Through a link, the file it names counts.
  fs::create_symlink(pipe, folder.path() / "link.wav");
  EXPECT_EQ(read_file_bytes(folder.path() / "link.wav", 1024).error(), "\"link.wav\" is not a regular file");
}

}  // namespace
}  // namespace vorlane
