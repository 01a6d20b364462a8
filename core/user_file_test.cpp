/*
 * Runs the file writes against a real folder and checks the returned status, the content under the
 * target name and the exact set of names left behind. The failures come from real conditions: a
 * missing folder, a directory in the way, a file size limit and a folder without write permission.
 * Two tests change state of the whole process, the umask in one and the size limit with its signal
 * in the other, so they put it back right after the writes.
 */
#include "core/user_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/testing/test_folder.hpp"
#include "core/testing/unprivileged.hpp"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

// A view, not a copy: a string made from a literal lives only to the end of the full expression,
// so the span must be used within that same call.
std::span<const std::uint8_t> as_bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

using vorlane::testing::read_text;

class UserFile : public ::testing::Test {
 protected:
  // Some tests take the write permission away; the folder is removed after this.
  void TearDown() override { fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add); }

  // Every name in the folder: shows a stray temporary file as well as a missing one.
  std::set<std::string> names() const { return vorlane::testing::names_in(dir_); }

  vorlane::testing::TestFolder folder_;
  // Initialised from folder_, so it has to stay declared after it.
  const fs::path dir_ = folder_.path();
};

TEST_F(UserFile, ReplaceCreatesAndReplacesKeepingPermissionBits) {
  const fs::path target = dir_ / "a.vps";
  ASSERT_TRUE(replace_file(target, as_bytes("first")));
  EXPECT_EQ(read_text(target), "first");
  // 0640 differs from the 0644 a fresh file gets under the common umask 022, so finding it again
  // after the second write shows that it was carried over.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(replace_file(target, as_bytes("second, longer")));
  EXPECT_EQ(read_text(target), "second, longer");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), std::set<std::string>{"a.vps"});
}

TEST_F(UserFile, NewFileGetsTheUsualCreateMode) {
  // A fixed umask makes the expected bits independent of the environment: 0666 without 022 is
  // 0644.
  const mode_t mask = ::umask(022);
  const fs::path target = dir_ / "new.vps";
  ASSERT_TRUE(create_new_file(target, as_bytes("x")));
  ::umask(mask);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(UserFile, CreateNewNeverReplacesWhatIsThere) {
  // The name is taken between the caller's look and the write: a file, or a link that points nowhere.
  std::ofstream(dir_ / "taken.vps") << "old";
  // A check that follows links would report nothing at this name. The move looks at the name
  // itself, so a dangling link counts as taken.
  fs::create_symlink(dir_ / "nowhere", dir_ / "link.vps");

  EXPECT_EQ(create_new_file(dir_ / "taken.vps", as_bytes("new")).error(), "File exists (os error 17)");
  EXPECT_EQ(create_new_file(dir_ / "link.vps", as_bytes("new")).error(), "File exists (os error 17)");
  EXPECT_EQ(read_text(dir_ / "taken.vps"), "old");
  EXPECT_EQ(names(), (std::set<std::string>{"taken.vps", "link.vps"}));

  ASSERT_TRUE(create_new_file(dir_ / "free.vps", as_bytes("new")));
  EXPECT_EQ(read_text(dir_ / "free.vps"), "new");
}

// Called directly, because on Linux place_new gets here only where the no-replace rename is not
// supported. The refused first call must leave "from" intact, as the second call moves it.
TEST_F(UserFile, LinkFallbackRefusesATakenName) {
  std::ofstream(dir_ / "from") << "content";
  std::ofstream(dir_ / "taken") << "old";
  EXPECT_EQ(detail::link_to_new_name(dir_ / "from", dir_ / "taken").error(), "File exists (os error 17)");
  EXPECT_EQ(read_text(dir_ / "taken"), "old");

  ASSERT_TRUE(detail::link_to_new_name(dir_ / "from", dir_ / "to"));
  EXPECT_EQ(read_text(dir_ / "to"), "content");
  EXPECT_EQ(names(), (std::set<std::string>{"taken", "to"}));
}

// The temporary file is the first thing created, and its open() already fails without the folder.
TEST_F(UserFile, MissingFolderFailsAndCreatesNothing) {
  EXPECT_EQ(replace_file(dir_ / "no" / "a.vps", as_bytes("x")).error(), "No such file or directory (os error 2)");
  EXPECT_EQ(create_new_file(dir_ / "no" / "a.vps", as_bytes("x")).error(), "No such file or directory (os error 2)");
  EXPECT_TRUE(names().empty());
}

// The failure comes at the last step: the temporary file is written and synced, then rename()
// refuses to put a file over a directory, and the destructor has to remove it.
TEST_F(UserFile, FolderInTheWayLeavesNoTemporaryFile) {
  fs::create_directory(dir_ / "x.vps");
  EXPECT_EQ(replace_file(dir_ / "x.vps", as_bytes("x")).error(), "Is a directory (os error 21)");
  EXPECT_EQ(names(), std::set<std::string>{"x.vps"});
}

TEST_F(UserFile, WriteFailingPartWayLeavesTheOldFileWhole) {
  std::ofstream(dir_ / "a.vps") << "old content";
  // A file size limit makes write() fail after the first 100 bytes, even for root.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered, since without privileges a lowered hard limit could not be
  // raised again.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The first write() takes 100 of the 1000 bytes and the next, offered the other 900, fails, so
  // the error arrives with a partly filled temporary file.
  const std::string big(1000, 'n');
  // The results are kept and checked only after the limit is lifted, as it would also apply to
  // files the test run itself writes.
  const Status replaced = replace_file(dir_ / "a.vps", as_bytes(big));
  const Status created = create_new_file(dir_ / "b.vps", as_bytes(big));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(replaced.error(), "File too large (os error 27)");
  EXPECT_EQ(created.error(), "File too large (os error 27)");
  EXPECT_EQ(read_text(dir_ / "a.vps"), "old content");
  EXPECT_EQ(names(), std::set<std::string>{"a.vps"});
}

TEST_F(UserFile, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  std::ofstream(dir_ / "a.vps") << "old";
  // Root writes into any folder: the writes are tried by a user the folder does not let in.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const std::string errors = vorlane::testing::run_unprivileged([this] {
    const Status replaced = replace_file(dir_ / "a.vps", as_bytes("new"));
    const Status created = create_new_file(dir_ / "b.vps", as_bytes("new"));
    // Both outcomes travel in one string, so a write that wrongly succeeds shows up as "replaced"
    // or "created" in the comparison.
    return (replaced ? "replaced" : replaced.error()) + "|" + (created ? "created" : created.error());
  });
  EXPECT_EQ(errors, "Permission denied (os error 13)|Permission denied (os error 13)");
  EXPECT_EQ(read_text(dir_ / "a.vps"), "old");
  EXPECT_EQ(names(), std::set<std::string>{"a.vps"});
}

}  // namespace
}  // namespace vorlane
