/*
 * Builds an app data tree in a test folder, runs the cleanup once and checks on disk what is gone
 * and what stays. The files to keep are aged like those to remove, so their name or place has to
 * save them, not their date. A second test covers folders that do not exist.
 */
#include "core/stale_temp_files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <string>

#include "core/testing/test_folder.hpp"

namespace vorlane {
namespace {

namespace fs = std::filesystem;
using testing::set_mtime;
using testing::write_file;

constexpr const char* kTemp = ".vorlane-0123456789abcdef.tmp";
constexpr std::time_t kLongAgo = 1700000000;

TEST(StaleTempFiles, OnlyOldTemporaryFilesOfThisProgramGo) {
  testing::TestFolder app;
  const fs::path& a = app.path();
  const fs::path set = a / "library" / "backups" / "20250131_235959";
  const fs::path group = a / "staging" / "0123456789abcdef0123456789abcdef";
  // "deepest" sits at depth 2 under "library", so the walk sees it but does not enter it, and its
  // file at depth 3 stays.
  for (const fs::path& folder : {set, group, a / "history", a / "library" / "tables" / "deeper" / "deepest",
                                 a / "virtual-pedal", a / "staging" / ".vorlane-1111111111111111.tmp"}) {
    fs::create_directories(folder);
  }
  const fs::path old_ones[] = {a / "library" / kTemp, set / ".vorlane-fedcba9876543210.tmp", group / kTemp,
                               a / "history" / kTemp};
  const fs::path kept[] = {
      a / "library" / ".vorlane-0123456789ABCDEF.tmp",  // upper case: not a name this program gives
      a / "library" / ".vorlane-0123456789abcde.tmp",   // one digit short
      a / "library" / "notes.tmp",
      a / "library" / "a.vps",
      a / "library" / "tables" / "deeper" / "deepest" / kTemp,  // below any folder written into
      a / "virtual-pedal" / kTemp,                              // not a folder of user files
  };
  for (const fs::path& file : old_ones) write_file(file, "part");
  for (const fs::path& file : kept) write_file(file, "part");
  for (const fs::path& file : old_ones) set_mtime(file, kLongAgo);
  for (const fs::path& file : kept) set_mtime(file, kLongAgo);
  // Written after the ageing above and in neither list, so its recent change time is what keeps
  // it.
  write_file(a / "staging" / kTemp, "a write under way");  // changed just now
  // The link's target is a regular file with an old date: judged by its target, the link would be
  // removed, so this needs the check of the link itself.
  fs::create_symlink(a / "library" / "a.vps", a / "staging" / ".vorlane-aaaaaaaaaaaaaaaa.tmp");

  // The cutoff lies a minute back, which leaves the file just written on the younger side.
  remove_stale_temp_files(a, fs::file_time_type::clock::now() - std::chrono::minutes(1));

  for (const fs::path& file : old_ones) EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(a / "staging" / kTemp));
  EXPECT_TRUE(fs::is_symlink(a / "staging" / ".vorlane-aaaaaaaaaaaaaaaa.tmp"));
  EXPECT_TRUE(fs::is_directory(a / "staging" / ".vorlane-1111111111111111.tmp"));
}

// Opening each missing folder sets the error code, so no loop body runs; the empty listing shows
// that the cleanup does not create the folders either.
TEST(StaleTempFiles, MissingFoldersAreNoError) {
  testing::TestFolder app;
  remove_stale_temp_files(app.path() / "nothing here", fs::file_time_type::clock::now());
  EXPECT_TRUE(testing::names_in(app.path()).empty());
}

}  // namespace
}  // namespace vorlane
