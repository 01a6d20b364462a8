#include "core/update/updated_elsewhere.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/testing/test_folder.hpp"
#include "core/testing/unprivileged.hpp"

namespace vorlane::update {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::write_file;

class UpdatedElsewhere : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    fs::create_directories(bin_);
    fs::create_directories(lists_);
    write_file(executable_, "program");
  }

  vorlane::testing::TestFolder dir_;
  fs::path bin_ = dir_.path() / "bin";
  fs::path lists_ = dir_.path() / "dpkg-info";
  fs::path executable_ = bin_ / "vorlane-librarian";
};

TEST_F(UpdatedElsewhere, ACopyInTheUsersOwnFolderUpdatesItself) {
  write_file(lists_ / "other.list", executable_.string() + "\n");  // another package's list does not count
  EXPECT_EQ(updated_elsewhere(executable_, lists_), std::nullopt);
  EXPECT_EQ(updated_elsewhere(executable_, dir_.path() / "no-dpkg-here"), std::nullopt);
}

// Even root, who could write the file, leaves a file of the package to the package manager.
TEST_F(UpdatedElsewhere, AFileOfThePackageIsLeftToThePackageManager) {
  write_file(lists_ / "vorlane-librarian.list",
             "/.\n/usr\n/usr/bin\n" + executable_.string() + "\n/usr/share/man/man1/vorlane-librarian.1.gz\n");
  EXPECT_EQ(updated_elsewhere(executable_, lists_),
            "updates of \"" + executable_.string() +
                "\" come through the package manager: it belongs to the vorlane-librarian package");
  // Named through a link, as a shell finds it on the PATH.
  const fs::path link = dir_.path() / "link";
  fs::create_directory_symlink(bin_, link);
  EXPECT_NE(updated_elsewhere(link / "vorlane-librarian", lists_), std::nullopt);
}

// A user who may not create files beside the program (a system folder) cannot replace it.
TEST_F(UpdatedElsewhere, AFolderTheUserCannotWriteIsRefused) {
  ASSERT_EQ(::chmod(bin_.c_str(), 0755), 0);
  const std::string why = vorlane::testing::run_unprivileged(
      [this] { return updated_elsewhere(executable_, lists_).value_or("may update itself"); });
  EXPECT_EQ(why, "updates of \"" + executable_.string() +
                     "\" come through the package manager, or whoever installed it: this user cannot create files "
                     "in \"" +
                     bin_.string() + "\" (Permission denied (os error 13))");
}

}  // namespace
}  // namespace vorlane::update
