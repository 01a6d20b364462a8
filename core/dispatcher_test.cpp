/*
 * Checks that a command which throws answers with an error reply and leaves the dispatcher able to
 * run the next command. The fixture plants two sources of exceptions, a drive and an app-data
 * folder lookup, each with a flag that turns the throwing off. Each test first makes a command
 * fail, then clears the flag and runs the same command again through the same dispatcher.
 */
#include "core/dispatcher.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "core/testing/recording_sink.hpp"
#include "core/testing/temp_home.hpp"

namespace vorlane {
namespace {

// A drive whose status throws while `throws` is set, as a command body meeting a huge input would.
class ThrowingDrive final : public storage::Drive {
 public:
  bool throws = true;
  Result<std::optional<storage::MscStatus>> msc_status() override {
    if (throws) throw std::bad_alloc();
    return std::nullopt;
  }
  Result<std::optional<std::string>> msc_eject() override { throw std::runtime_error("eject exploded"); }
};

struct DispatcherGuard : ::testing::Test, testing::TempHome {
  testing::RecordingSink events;
  link::HidState hid{[]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no HID in this test"); }, events};
  std::shared_ptr<ThrowingDrive> drive = std::make_shared<ThrowingDrive>();
  bool app_data_throws = false;
  // Declared last so that it is destroyed first: its destructor joins the worker pool while the
  // sink, HID state and drive that the commands use still exist.
  Dispatcher dispatcher{commands::Context{hid, events,
                                          commands::Folders{[this]() -> Result<std::filesystem::path> {
                                                              // Read at each call through the captured fixture, so
                                                              // a test can switch the failure on and off after the
                                                              // dispatcher is built.
                                                              if (app_data_throws) throw std::length_error("too long");
                                                              return app_data;
                                                            },
                                                            folders.downloads, folders.reveal},
                                          drive}};
};

TEST_F(DispatcherGuard, AWorkerCommandThatThrowsAnswersWithAnErrorAndTheNextOneRuns) {
  EXPECT_EQ(testing::call_and_wait(dispatcher, "msc_status").error(), "command `msc_status` failed: out of memory");
  EXPECT_EQ(testing::call_and_wait(dispatcher, "msc_eject").error(), "command `msc_eject` failed: eject exploded");
  drive->throws = false;
  // With throwing off the drive reports no status, which the command passes on as JSON null.
  EXPECT_EQ(testing::call_and_wait(dispatcher, "msc_status").value(), nullptr);
}

TEST_F(DispatcherGuard, AMainCommandThatThrowsAnswersWithAnErrorAndTheNextOneRuns) {
  app_data_throws = true;
  std::optional<Result<Json>> answer;
  dispatcher.invoke("library_list", Json::object(), [&](Result<Json> r) { answer = std::move(r); });
  // No waiting is needed here: a main command has called its reply before invoke returns.
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error(), "command `library_list` failed: too long");
  app_data_throws = false;
  dispatcher.invoke("library_list", Json::object(), [&](Result<Json> r) { answer = std::move(r); });
  EXPECT_EQ(answer->value(), Json::array());
}

}  // namespace
}  // namespace vorlane
