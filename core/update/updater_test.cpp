/*
 * Runs the updater end to end against a loopback HTTP server: a manifest and a signed package are
 * published there, then update_check and update_install work on a program in a temporary folder.
 * The Updater fixture holds the server, a fresh signing key, the settings and the installed copy.
 * The success test checks the replaced file and the progress notices; the refusal table changes
 * one fixture per case and expects a particular error with the installed file untouched. Two tests
 * at the end need no server: they check where the built-in settings come from and the JSON of
 * progress notices.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/file_bytes.hpp"
#include "core/os/os.hpp"
#include "core/testing/test_folder.hpp"
#include "core/update/loopback_server_testing.hpp"
#include "core/update/minisign_testing.hpp"
#include "core/update/release_manifest.hpp"
#include "core/update/updater.hpp"

namespace vorlane::update {
namespace {

namespace fs = std::filesystem;
// Executables are read whole to be compared; they are far smaller.
constexpr std::uint64_t kAnyPackage = std::uint64_t{256} << 20;
using ::testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
using testing::LoopbackServer;
using testing::Route;
using namespace std::chrono_literals;

std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The expected errors of the manifest cases below spell this path out, so a change here has to be
// made there too.
constexpr const char* kManifestPath = "/pages/vorlane-librarian-update";

// Public, so the refusal cases below can set it up.
class Updater : public ::testing::Test {
 public:
  // Two different system programs stand in for the releases: /bin/true is the installed one and
  // /bin/echo the package. Their bytes tell which one is in place, and so does running them, since
  // only echo prints its arguments.
  void SetUp() override {
#ifndef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
    // The skip returns from SetUp and keeps the test body from running; without the loopback
    // exception, the server's http URLs would be refused before anything was tested.
    GTEST_SKIP() << "only a test build (VORLANE_TEST_UPDATES) fetches updates over http from 127.0.0.1";
#endif
    installed_ = dir_.path() / "vorlane-librarian";
    std::error_code ec;
    fs::copy_file("/bin/true", installed_, ec);
    ASSERT_FALSE(ec) << ec.message();
    // The tests look for exactly this mode afterwards, so an install that gave the new file
    // default permissions would show.
    ASSERT_EQ(::chmod(installed_.c_str(), 0750), 0);
    old_bytes_ = *read_file_bytes(installed_, kAnyPackage);
    auto echo = read_file_bytes("/bin/echo", kAnyPackage);
    ASSERT_TRUE(echo) << echo.error();
    package_ = *echo;
    settings_.endpoint = server_.url(kManifestPath);
    settings_.public_key = testing::public_key_setting(key_);
    settings_.connect_timeout = 2s;
    // Short, so that the cases of a server falling silent end quickly. Their expected texts say
    // "for 1s" and depend on this value.
    settings_.stall_timeout = 1s;
  }

  // A manifest offering `version` for this platform (and for one other), unless `entry` says otherwise.
  void publish_manifest(const std::string& version, std::optional<Json> entry) {
    // The other platform's signature is malformed on purpose: parsing must pass over entries that
    // were not asked for, or the ordinary cases would fail too.
    Json platforms = {{"darwin-aarch64", {{"url", "https://example.com/mac"}, {"signature", "x"}}}};
    if (entry) platforms[std::string(this_platform())] = *entry;
    const Json manifest = {{"version", version},
                           {"notes", "Faster previews."},
                           {"pub_date", "2025-01-31T12:00:00Z"},
                           {"platforms", platforms}};
    server_.set(kManifestPath, {manifest.dump()});
  }

  // `package` at /pkg with `signature`, offered as `version`.
  void publish(const std::string& version, const Bytes& package, const std::string& signature,
               Route::Ending ending = Route::Ending::whole) {
    server_.set("/pkg", {text_of(package), ending});
    // The signature is passed in rather than made here, so a case can pair a package with a
    // signature that does not fit it.
    publish_manifest(version, Json{{"url", server_.url("/pkg")}, {"signature", signature}});
  }

  // Signed as the release `version` of this platform.
  std::string signed_by_key(const Bytes& data, std::string_view version = "0.2.0") {
    // The version goes into the trusted comment, which must name the version the manifest offers.
    // A test that publishes anything but 0.2.0 has to pass its version here too if the install is
    // meant to succeed.
    return testing::sign(key_, data, release_signature_comment(version));
  }

  Result<std::string> install() { return update_install(settings_, "0.1.7", installed_, record_); }

  void expect_untouched() {
    // Compares content, permission bits and the number of files in the folder. The new program is
    // written beside the old one before the rename, so a failed install that did not clean up
    // would leave a second entry.
    EXPECT_EQ(read_file_bytes(installed_, kAnyPackage), old_bytes_);
    struct stat st {};
    ASSERT_EQ(::stat(installed_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1)
        << "a file was left behind";
  }

  LoopbackServer server_;
  testing::SigningKey key_ = testing::make_signing_key();
  UpdateSettings settings_;
  vorlane::testing::TestFolder dir_;
  fs::path installed_;
  Bytes old_bytes_;
  Bytes package_;
  std::vector<DownloadNotice> notices_;
  // Captures this fixture, so notices from install() gather in notices_ in order of arrival.
  DownloadProgress record_ = [this](const DownloadNotice& n) { notices_.push_back(n); };
};

// A pre-release is newer here because the numbers are compared first: minor 2 beats minor 1, and
// "-beta.1" would only rank it below 0.2.0 itself.
TEST_F(Updater, FindsDownloadsVerifiesAndInstallsANewerVersion) {
  publish("0.2.0-beta.1", package_, signed_by_key(package_, "0.2.0-beta.1"));
  auto found = update_check(settings_, "0.1.7");
  ASSERT_TRUE(found) << found.error();
  ASSERT_TRUE(*found);
  EXPECT_EQ(Json(**found).dump(), R"({"version":"0.2.0-beta.1","current_version":"0.1.7","notes":"Faster previews.",)"
                                  R"("pub_date":"2025-01-31T12:00:00Z"})");

  auto installed = install();
  ASSERT_TRUE(installed) << installed.error();
  EXPECT_EQ(*installed, "0.2.0-beta.1");
  EXPECT_EQ(read_file_bytes(installed_, kAnyPackage), package_);
  struct stat st {};
  ASSERT_EQ(::stat(installed_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);

  ASSERT_GE(notices_.size(), 2u);
  EXPECT_EQ(notices_[0].kind, DownloadNotice::Kind::start);
  EXPECT_EQ(notices_[0].total, package_.size());
  // How the body is split into chunks depends on the transfer, so only the sum of their lengths is
  // fixed.
  std::uint64_t received = 0;
  for (size_t i = 1; i < notices_.size(); ++i) {
    EXPECT_EQ(notices_[i].kind, DownloadNotice::Kind::chunk);
    received += notices_[i].length;
  }
  EXPECT_EQ(received, package_.size());

  // Running the file shows that it is whole and still executable; the old program would have
  // exited with 0 as well but printed nothing.
  const std::array<std::string, 1> args{"updated"};
  auto ran = os::run_program(installed_.string(), args);
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_EQ(ran->exit_code, 0);
  EXPECT_EQ(ran->out, "updated\n");
}

TEST_F(Updater, OffersNothingThatIsNotNewer) {
  // In turn: the same version; build metadata, which does not count in the order; a pre-release,
  // which comes before its release; a lower patch; and a lower minor, where 0 against 1 decides
  // before 99 is compared with 7.
  for (const char* version : {"0.1.7", "0.1.7+build.9", "0.1.7-rc.2", "0.1.6", "0.0.99"}) {
    // Each version is signed correctly for itself, so the version comparison is the only ground
    // for refusal.
    publish(version, package_, signed_by_key(package_, version));
    auto found = update_check(settings_, "0.1.7");
    ASSERT_TRUE(found) << version << ": " << found.error();
    EXPECT_FALSE(*found) << version;
    // The same situation is an empty success for update_check but an error for update_install,
    // which has nothing to install.
    auto installed = install();
    ASSERT_FALSE(installed) << version;
    EXPECT_EQ(installed.error(), "no version newer than 0.1.7 is published");
    expect_untouched();
  }
  // install() passes record_ each time, so this shows that no package download began and that
  // fetching the manifest sends no notices.
  EXPECT_TRUE(notices_.empty());
}

TEST_F(Updater, WithoutAKeyOrEndpointThereAreNoUpdates) {
  // Far newer than the running version, so only the cleared setting can be what holds the update
  // back.
  publish("9.0.0", package_, signed_by_key(package_));
  UpdateSettings no_key = settings_;
  no_key.public_key.clear();
  auto found = update_check(no_key, "0.1.7");
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE(*found);
  auto installed = update_install(no_key, "0.1.7", installed_, record_);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "this build has no update public key, so it installs no updates");

  UpdateSettings no_endpoint = settings_;
  no_endpoint.endpoint.clear();
  found = update_check(no_endpoint, "0.1.7");
  ASSERT_TRUE(found) << found.error();
  EXPECT_FALSE(*found);
  installed = update_install(no_endpoint, "0.1.7", installed_, record_);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "this build has no update endpoint, so it installs no updates");
  expect_untouched();
}

// One row of the refusal table. The setup runs after the fixture's SetUp and may change its
// server, key or settings; the error is a fmt template in which {platform} and {server} are filled
// in by the test, so a literal brace in it would have to be doubled.
struct Refusal {
  const char* name;
  std::function<void(Updater&)> setup;
  std::string error;  // a part of the error text
};

class UpdaterRefusal : public Updater, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdaterRefusal, LeavesTheInstalledProgramWhole) {
  GetParam().setup(*this);
  // The server's address and the platform are known only at run time, hence the named arguments.
  // fmt::runtime is needed because the template is not a compile-time constant.
  const std::string error = fmt::format(fmt::runtime(GetParam().error), fmt::arg("platform", this_platform()),
                                        fmt::arg("server", server_.url("")));
  auto installed = install();
  ASSERT_FALSE(installed);
  EXPECT_THAT(installed.error(), HasSubstr(error));
  expect_untouched();
}

// Keeps the length the same, so a size check cannot catch the change and only the signature can.
// The buffer must not be empty.
void flip_one_byte(Bytes& b) { b[b.size() / 2] ^= 0x01; }

// A small signed package (or the manifest) sent one byte per `interval`, with the stall timeout out of the way: a
// server that keeps sending, but too little or for too long, must not hold the download for ever.
void trickle_package(Updater& u, std::chrono::milliseconds interval) {
  // Must outlast the gaps between bytes and the whole test, so that the low-speed limit or the
  // deadline is what ends the fetch.
  u.settings_.stall_timeout = 60s;
  const Bytes small(200, 'x');
  u.server_.set("/pkg", {text_of(small), Route::Ending::trickled, 200, interval});
  u.publish_manifest("0.2.0", Json{{"url", u.server_.url("/pkg")}, {"signature", u.signed_by_key(small)}});
}

const Refusal kRefusals[] = {
    {"TamperedPackage",
     [](Updater& u) {
       // Signed before the byte is flipped: key id and trusted comment are right, and only the
       // package's digest differs.
       const std::string sig = u.signed_by_key(u.package_);
       Bytes tampered = u.package_;
       flip_one_byte(tampered);
       u.publish("0.2.0", tampered, sig);
     },
     "refused to install 0.2.0: the update package does not match its signature"},
    {"SignedByAnotherKey",
     [](Updater& u) {
       // The new key has its own random key id, so the mismatch is found from the id alone. The
       // expected text stops before the id because it changes from run to run.
       u.publish("0.2.0", u.package_,
                 testing::sign(testing::make_signing_key(), u.package_, release_signature_comment("0.2.0")));
     },
     "the update is signed with key "},
    {"SignedByAnotherKeyUnderTheTrustedKeyId",
     [](Updater& u) {
       auto forger = testing::make_signing_key();
       // With the id copied, the signer check passes and the refusal has to come from the Ed25519
       // verification itself.
       forger.key_id = u.key_.key_id;
       u.publish("0.2.0", u.package_, testing::sign(forger, u.package_, release_signature_comment("0.2.0")));
     },
     "refused to install 0.2.0: the update package does not match its signature"},
    {"AnOlderSignedBuildOfferedAsNewer",
     [](Updater& u) { u.publish("0.2.0", u.package_, u.signed_by_key(u.package_, "0.1.5")); },
     R"(refused to install 0.2.0: its signature is for "vorlane-librarian 0.1.5 {platform}", not )"
     R"("vorlane-librarian 0.2.0 {platform}")"},
    {"ASignatureWithoutTheReleaseComment",
     [](Updater& u) { u.publish("0.2.0", u.package_, testing::sign(u.key_, u.package_)); },
     R"(refused to install 0.2.0: its signature is for "timestamp:1700000000\tfile:vorlane-librarian\thashed")"},
    {"MalformedSignature",
     [](Updater& u) { u.publish("0.2.0", u.package_, "untrusted comment: x\nnot a signature\n"); },
     "malformed update signature: expected four lines"},
    {"MissingSignature",
     [](Updater& u) {
       // Nothing is served at /pkg: the missing field already fails the parsing of the manifest.
       u.publish_manifest("0.2.0", Json{{"url", u.server_.url("/pkg")}});
     },
     "malformed release manifest: platforms.{platform}.signature must be a string"},
    {"EmptySignature", [](Updater& u) { u.publish("0.2.0", u.package_, ""); }, "malformed update signature"},
    {"TruncatedDownload",
     [](Updater& u) { u.publish("0.2.0", u.package_, u.signed_by_key(u.package_), Route::Ending::truncated); },
     "the download of \"{server}/pkg\" ended early"},
    {"PackageServerStopsAnswering",
     [](Updater& u) { u.publish("0.2.0", u.package_, u.signed_by_key(u.package_), Route::Ending::stalled); },
     "the update server stopped answering: nothing arrived from \"{server}/pkg\" for 1s"},
    {"PackageTrickledUnderTheLowSpeedLimit",
     [](Updater& u) {
       // One byte per 50 ms is 20 bytes a second, far below the default 1024. All 200 bytes would
       // take about 10 s, so the 500 ms window closes long before the body ends.
       trickle_package(u, 50ms);
       u.settings_.low_speed_window = 500ms;
     },
     "the update server is too slow: less than 1024 bytes a second arrived from \"{server}/pkg\" for 500ms"},
    {"PackageTrickledPastTheDeadline",
     [](Updater& u) {
       trickle_package(u, 20ms);
       // At 20 ms a byte, about 50 bytes a second arrive; lowering the limit to 1 keeps the
       // low-speed check quiet. The body needs about 4 s, so the 1 s deadline comes first.
       u.settings_.low_speed_bytes_per_s = 1;
       u.settings_.package_deadline = 1s;
     },
     "the download of \"{server}/pkg\" did not finish within 1s"},
    {"ManifestTrickledPastTheDeadline",
     [](Updater& u) {
       trickle_package(u, 20ms);
       // Has to follow trickle_package, which publishes a normal manifest at this same path. 400
       // blanks at 20 ms each take about 8 s, well past the deadline of 1 s.
       u.server_.set(kManifestPath, {std::string(400, ' '), Route::Ending::trickled, 200, 20ms});
       u.settings_.low_speed_bytes_per_s = 1;
       u.settings_.manifest_deadline = 1s;
     },
     "the download of \"{server}/pages/vorlane-librarian-update\" did not finish within 1s"},
    {"ManifestServerNeverAnswers",
     [](Updater& u) {
       u.server_.set(kManifestPath, {"", Route::Ending::silent});
     },
     "the update server stopped answering: nothing arrived from \"{server}/pages/vorlane-librarian-update\" for 1s"},
    {"PackageMissing",
     [](Updater& u) {
       // No route is set for /gone, so the server answers 404.
       u.publish_manifest("0.2.0", Json{{"url", u.server_.url("/gone")}, {"signature", u.signed_by_key(u.package_)}});
     },
     "the update server answered \"{server}/gone\" with HTTP status 404"},
    {"PackageTooLarge",
     [](Updater& u) {
       // Below the size of the real program that serves as the package, so the limit is certain to
       // be passed.
       u.settings_.max_package_size = 1000;
       u.publish("0.2.0", u.package_, u.signed_by_key(u.package_));
     },
     "refused to fetch \"{server}/pkg\": it is larger than the 1000 bytes an update may have"},
    {"MalformedManifest", [](Updater& u) { u.server_.set(kManifestPath, {R"({"version":"0.2.0","platforms":)"}); },
     "malformed release manifest: not valid JSON"},
    {"ManifestWithoutThisPlatform", [](Updater& u) { u.publish_manifest("0.2.0", std::nullopt); },
     "release 0.2.0 has no build for {platform}"},
    {"PackageOverPlainHttpElsewhere",
     [](Updater& u) {
       u.publish_manifest("0.2.0", Json{{"url", "http://example.com/pkg"}, {"signature", u.signed_by_key(u.package_)}});
     },
     "refused to fetch \"http://example.com/pkg\": updates are fetched over https only"},
    {"PackageOverPlainHttpToLocalhostByName",
     [](Updater& u) {
       const std::string url = "http://localhost" + u.server_.url("/pkg").substr(16);
       u.publish_manifest("0.2.0", Json{{"url", url}, {"signature", u.signed_by_key(u.package_)}});
     },
     "updates are fetched over https only"},
    {"EndpointOverPlainHttpElsewhere", [](Updater& u) { u.settings_.endpoint = "http://example.com/update"; },
     "refused to fetch \"http://example.com/update\": updates are fetched over https only"},
    {"PackageUrlNotAUrl",
     [](Updater& u) {
       // A path alone is refused, not resolved against the endpoint's URL.
       u.publish_manifest("0.2.0", Json{{"url", "/pkg"}, {"signature", u.signed_by_key(u.package_)}});
     },
     "refused to fetch \"/pkg\": not a valid URL"},
    {"MalformedPublicKey", [](Updater& u) { u.settings_.public_key = "bm90IGEga2V5"; },
     "malformed update public key: expected a comment line and a key line"},
};

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The test endpoint of the environment is for simulated runs of the test build; a run with a real pedal keeps the
// built-in one.
TEST(BuiltInUpdateSettings, TakeTheTestEndpointOnlyForASimulatedRun) {
#ifndef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
  GTEST_SKIP() << "only the test build reads a test endpoint";
#endif
  ::unsetenv("VORLANE_TEST_UPDATE_URL");
  // With the variable unset, even a simulated run falls back to the built-in values, which gives
  // the reference for the real run below.
  const UpdateSettings built_in = built_in_update_settings(true);
  ::setenv("VORLANE_TEST_UPDATE_URL", "http://127.0.0.1:9/update", 1);
  ::setenv("VORLANE_TEST_UPDATE_PUBKEY", "a2V5", 1);
  const UpdateSettings simulated = built_in_update_settings(true);
  // Read while both variables are still set, or the comparison would prove nothing. They are
  // cleared before the checks because the environment is shared by the whole process.
  const UpdateSettings real = built_in_update_settings(false);
  ::unsetenv("VORLANE_TEST_UPDATE_URL");
  ::unsetenv("VORLANE_TEST_UPDATE_PUBKEY");
  EXPECT_EQ(simulated.endpoint, "http://127.0.0.1:9/update");
  EXPECT_EQ(simulated.public_key, "a2V5");
  EXPECT_EQ(real.endpoint, built_in.endpoint);
  EXPECT_EQ(real.public_key, built_in.public_key);
}

// Each kind writes only its own field: a start has no length, a chunk has no total. An unannounced
// total is written as null rather than left out, and comparing the dumped text fixes the order of
// the keys as well.
TEST(DownloadNotice, IsTheProgressEventPayload) {
  EXPECT_EQ(Json(DownloadNotice{DownloadNotice::Kind::start, 1234, 0}).dump(), R"({"kind":"start","total":1234})");
  EXPECT_EQ(Json(DownloadNotice{DownloadNotice::Kind::start, std::nullopt, 0}).dump(),
            R"({"kind":"start","total":null})");
  EXPECT_EQ(Json(DownloadNotice{DownloadNotice::Kind::chunk, std::nullopt, 512}).dump(),
            R"({"kind":"chunk","length":512})");
}

}  // namespace
}  // namespace vorlane::update
