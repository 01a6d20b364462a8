#include "core/doors/update_ops.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>

#include "core/bridge.hpp"
#include "core/file_bytes.hpp"
#include "core/testing/test_folder.hpp"
#include "core/testing/virtual_link.hpp"
#include "core/update/loopback_server_testing.hpp"
#include "core/update/minisign_testing.hpp"
#include "core/update/release_manifest.hpp"

namespace vorlane::doors {
namespace {

namespace fs = std::filesystem;
// Executables are read whole to be compared; they are far smaller.
constexpr std::uint64_t kAnyPackage = std::uint64_t{256} << 20;
using namespace std::chrono_literals;
namespace update_testing = update::testing;
using update::release_signature_comment;
using update::this_platform;
using update::UpdateSettings;
using update_testing::Route;

// The operations through a page's bridge, against an update served on the loopback.
class UpdateOps : public ::testing::Test, public vorlane::testing::VirtualLink {
 protected:
  void SetUp() override {
#ifndef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
    GTEST_SKIP() << "only a test build (VORLANE_TEST_UPDATES) fetches updates over http from 127.0.0.1";
#endif
    std::error_code ec;
    fs::copy_file("/bin/true", installed_, ec);
    ASSERT_FALSE(ec) << ec.message();
    ASSERT_EQ(::chmod(installed_.c_str(), 0755), 0);
    settings_.endpoint = server_.url("/manifest");
    settings_.public_key = update_testing::public_key_setting(key_);
    settings_.connect_timeout = 2s;
    settings_.stall_timeout = 1s;
  }

  void publish(const std::string& version, Route::Ending ending = Route::Ending::whole) {
    const std::string body(package_.begin(), package_.end());
    server_.set("/pkg", {body, ending});
    const Json build{{"url", server_.url("/pkg")},
                     {"signature", update_testing::sign(key_, package_, release_signature_comment(version))}};
    const Json manifest{{"version", version},
                        {"notes", "Faster previews."},
                        {"pub_date", "2026-12-01T09:00:00Z"},
                        {"platforms", {{std::string(this_platform()), build}}}};
    server_.set("/manifest", {manifest.dump()});
  }

  // Sends one operation and waits for its reply.
  std::string call(Bridge& bridge, std::promise<std::string>& reply, std::string_view op) {
    reply = {};
    auto answer = reply.get_future();
    bridge.receive(fmt::format(R"({{"id":1,"op":"{}"}})", op));
    return answer.get();
  }

  vorlane::testing::TestFolder dir_;
  fs::path installed_ = dir_.path() / "vorlane-librarian";
  std::vector<std::uint8_t> package_ = *read_file_bytes("/bin/echo", kAnyPackage);
  update_testing::LoopbackServer server_;
  update_testing::SigningKey key_ = update_testing::make_signing_key();
  UpdateSettings settings_;
};

TEST_F(UpdateOps, ChecksThenInstallsWithProgressEvents) {
  std::promise<std::string> reply;
  Dispatcher dispatcher{commands::Context{hid, events, {}}};
  Updates updates(settings_, installed_, events);
  Bridge bridge(dispatcher, [&reply](std::string text) { reply.set_value(std::move(text)); });
  add_update_ops(bridge, updates);

  publish("0.1.7");
  EXPECT_EQ(call(bridge, reply, "update.check"), R"({"id":1,"ok":null})");
  publish("0.2.0");
  EXPECT_EQ(call(bridge, reply, "update.check"),
            R"({"id":1,"ok":{"version":"0.2.0","current_version":"0.1.7","notes":"Faster previews.",)"
            R"("pub_date":"2026-12-01T09:00:00Z"}})");
  EXPECT_EQ(call(bridge, reply, "update.install"), R"({"id":1,"ok":"0.2.0"})");
  EXPECT_EQ(read_file_bytes(installed_, kAnyPackage), package_);

  const auto progress = events.events();
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[0].name, "update://progress");
  EXPECT_EQ(progress[0].payload, (Json{{"kind", "start"}, {"total", package_.size()}}));
  std::uint64_t received = 0;
  for (size_t i = 1; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].name, "update://progress");
    EXPECT_EQ(progress[i].payload["kind"], "chunk");
    received += progress[i].payload["length"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, package_.size());
}

TEST_F(UpdateOps, OneInstallAtATimeAndAFailureIsAnErrorReply) {
  std::promise<std::string> first;
  std::promise<std::string> second;
  Dispatcher dispatcher{commands::Context{hid, events, {}}};
  Updates updates(settings_, installed_, events);
  Bridge page_a(dispatcher, [&first](std::string text) { first.set_value(std::move(text)); });
  Bridge page_b(dispatcher, [&second](std::string text) { second.set_value(std::move(text)); });
  add_update_ops(page_a, updates);
  add_update_ops(page_b, updates);

  // The first download stalls half-way until the stall timeout; the second page asks meanwhile.
  publish("0.2.0", Route::Ending::stalled);
  auto first_reply = first.get_future();
  page_a.receive(R"({"id":1,"op":"update.install"})");
  ASSERT_TRUE(events.take("update://progress"));
  EXPECT_EQ(call(page_b, second, "update.install"), R"({"id":1,"err":"an update is already being installed"})");
  const std::string stalled =
      fmt::format(R"(the update server stopped answering: nothing arrived from "{}" for 1s)", server_.url("/pkg"));
  EXPECT_EQ(first_reply.get(), (Json{{"id", 1}, {"err", stalled}}).dump());
  EXPECT_EQ(read_file_bytes(installed_, kAnyPackage), *read_file_bytes("/bin/true", kAnyPackage));

  // Afterwards an install can run again.
  publish("0.2.0");
  EXPECT_EQ(call(page_b, second, "update.install"), R"({"id":1,"ok":"0.2.0"})");
}

// A copy the package manager installed is offered nothing, though a newer release is out, and will not install one.
TEST_F(UpdateOps, APackagedCopyIsOfferedNoUpdate) {
  std::promise<std::string> reply;
  Dispatcher dispatcher{commands::Context{hid, events, {}}};
  const fs::path lists = dir_.path() / "dpkg-info";
  fs::create_directory(lists);
  vorlane::testing::write_file(lists / "vorlane-librarian.list", "/usr\n" + fs::canonical(installed_).string() + "\n");
  settings_.package_lists = lists;
  Updates updates(settings_, installed_, events);
  Bridge bridge(dispatcher, [&reply](std::string text) { reply.set_value(std::move(text)); });
  add_update_ops(bridge, updates);

  publish("0.2.0");
  EXPECT_EQ(call(bridge, reply, "update.check"), R"({"id":1,"ok":null})");
  const std::string refused =
      fmt::format("updates of {} come through the package manager: it belongs to the vorlane-librarian package",
                  Json(fs::canonical(installed_).string()).dump());
  EXPECT_EQ(call(bridge, reply, "update.install"), (Json{{"id", 1}, {"err", refused}}).dump());
  EXPECT_EQ(read_file_bytes(installed_, kAnyPackage), *read_file_bytes("/bin/true", kAnyPackage));
  EXPECT_EQ(events.count("update://progress"), 0u);
}

}  // namespace
}  // namespace vorlane::doors
