/*
 * Checks the folder lookup on a small tree made for the test, and the verified write on a
 * folder-backed drive whose events are recorded. The write tests compare the order of the phases
 * with their byte counts, the exact JSON of each payload and the file left on disk, and that a
 * failed create leaves nothing behind.
 */
#include "core/storage/drive_files.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/storage/test_drive.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::storage {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::read_text;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

TEST(FindChildDirCi, MatchesFoldersIgnoringAsciiCaseOnly) {
  TestFolder folder;
  const fs::path& f = folder.path();
  fs::create_directories(f / "table");
  fs::create_directories(f / "Firmware");
  fs::create_directories(f / "\xC3\x89T\xC3\x89");  // ÉTÉ
  write_file(f / "SAMPLE", "a file, not a folder");
  fs::create_directories(f / "elsewhere/Sample");
  // The link differs from the file SAMPLE only in case, so this setup needs a file system that
  // tells the two names apart.
  fs::create_directory_symlink(f / "elsewhere/Sample", f / "sample");

  EXPECT_EQ(find_child_dir_ci(f, "TABLE"), f / "table");
  EXPECT_EQ(find_child_dir_ci(f, "firmware"), f / "Firmware");
  EXPECT_EQ(find_child_dir_ci(f, "SAMPLE"), f / "sample");  // the link to a folder, not the file
  EXPECT_EQ(find_child_dir_ci(f, "\xC3\x89T\xC3\x89"), f / "\xC3\x89T\xC3\x89");
  EXPECT_EQ(find_child_dir_ci(f, "\xC3\xA9t\xC3\xA9"), std::nullopt);  // only A-Z fold
  // A shorter and a longer name both fail, since the comparison needs equal lengths.
  EXPECT_EQ(find_child_dir_ci(f, "TABL"), std::nullopt);
  EXPECT_EQ(find_child_dir_ci(f, "TABLE1"), std::nullopt);
  // The listing error ends the loop before its first step, which gives none instead of an
  // exception.
  EXPECT_EQ(find_child_dir_ci(f / "missing", "TABLE"), std::nullopt);
}

// The progress events as "phase done", checking each payload's keys and their order.
std::vector<std::string> progress_of(const vorlane::testing::RecordingSink& sink, std::uint64_t total) {
  std::vector<std::string> seen;
  for (const auto& e : sink.events()) {
    EXPECT_EQ(e.name, "storage://progress");
    const std::string phase = e.payload.value("phase", "");
    const std::uint64_t done = e.payload.value("done", std::uint64_t{0});
    // The dumped text holds the whole payload, so a missing key, which reads as its default above,
    // still fails here.
    EXPECT_EQ(e.payload.dump(), fmt::format(R"({{"done":{},"phase":"{}","total":{}}})", done, phase, total));
    seen.push_back(fmt::format("{} {}", phase, done));
  }
  return seen;
}

TEST(WriteVerifyWithProgress, ReportsEachPieceOfBothPhases) {
  struct Case {
    std::size_t size;
    std::vector<std::uint64_t> steps;
  };
  // 200000 bytes make three full pieces, 3 * 65536 = 196608, and a last one of 3392. An empty file
  // reports only the start of each phase, and 65536 bytes end with their one piece, with no empty
  // step after it.
  const Case cases[] = {
      {0, {0}},
      {200000, {0, 65536, 131072, 196608, 200000}},
      {65536, {0, 65536}},
  };
  for (const auto& c : cases) {
    TestFolder folder;
    testing::FolderDrive drive(folder.path());
    vorlane::testing::RecordingSink sink;
    std::vector<std::uint8_t> bytes(c.size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const fs::path path = folder.path() / "x.wav";
    ASSERT_TRUE(write_verify_with_progress(drive, sink, path, bytes)) << c.size;
    std::vector<std::string> expected;
    // The count starts again at 0 for the second phase, so the same steps are expected twice.
    for (const char* phase : {"write", "verify"}) {
      for (const auto done : c.steps) expected.push_back(fmt::format("{} {}", phase, done));
    }
    EXPECT_EQ(progress_of(sink, c.size), expected) << c.size;
    EXPECT_EQ(read_text(path), std::string(bytes.begin(), bytes.end()));
  }
}

TEST(WriteVerifyWithProgress, FailureLeavesNoFile) {
  TestFolder folder;
  testing::FolderDrive drive(folder.path());
  vorlane::testing::RecordingSink sink;
  const std::vector<std::uint8_t> bytes(10, 1);
  const auto written = write_verify_with_progress(drive, sink, folder.path() / "missing/x.wav", bytes);
  EXPECT_EQ(written.error(), "create failed: No such file or directory (os error 2)");
  // The create fails before the first phase starts, so not even a "write 0" event is sent.
  EXPECT_EQ(sink.events().size(), 0u);
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace vorlane::storage
