#include "core/link/hidapi_backend.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "core/testing/test_folder.hpp"
#include "core/testing/unprivileged.hpp"

namespace vorlane::link {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kGuidance =
    " — this user may not use the pedal: install the vorlane-librarian package, or copy its udev rule "
    "(packaging/linux/60-vorlane-librarian.rules in the source) to /etc/udev/rules.d/, then unplug the pedal and "
    "plug it in again";

// Whatever this machine has plugged in, listing is not a failure; with nothing to list hidapi still says why.
TEST(Hidapi, ListingThisMachineSucceeds) {
  auto library = open_hidapi();
  ASSERT_TRUE(library) << library.error();
  auto devices = (*library)->enumerate();
  EXPECT_TRUE(devices) << devices.error();
}

TEST(Hidapi, OnlyARefusedAccessAddsHowToGetIt) {
  const std::string library_text = "Failed to open a device with path '/dev/hidraw3': Permission denied";
  EXPECT_EQ(open_failure_text(library_text, EACCES), library_text + kGuidance);
  EXPECT_EQ(open_failure_text(library_text, EPERM), library_text + kGuidance);
  EXPECT_EQ(open_failure_text("No such file or directory", ENOENT), "No such file or directory");
  EXPECT_EQ(open_failure_text("Device busy", 0), "Device busy");
}

// A device node only root may open, as udev leaves hidraw nodes without a rule: the refused open keeps hidapi's
// text and says how to get access; a missing node does not.
TEST(Hidapi, ARefusedOpenSaysHowToGetAccess) {
  vorlane::testing::TestFolder dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const auto node = dir.path() / "hidraw7";
  vorlane::testing::write_file(node, "");
  ASSERT_EQ(::chmod(node.c_str(), 0600), 0);
  const auto open_error = [](const std::filesystem::path& path) {
    return [path] {
      auto library = open_hidapi();
      if (!library) return "no library: " + library.error();
      auto device = (*library)->open_path(path.string());
      return device ? std::string("opened") : device.error();
    };
  };

  const std::string refused = vorlane::testing::run_unprivileged(open_error(node));
  EXPECT_THAT(refused, StartsWith("Failed to open a device with path '" + node.string() + "'"));
  EXPECT_THAT(refused, EndsWith(kGuidance));

  const std::string missing = vorlane::testing::run_unprivileged(open_error(dir.path() / "hidraw8"));
  EXPECT_THAT(missing, StartsWith("Failed to open a device with path"));
  EXPECT_THAT(missing, Not(HasSubstr("udev")));
}

}  // namespace
}  // namespace vorlane::link
