#pragma once
// The application's self-update: ask the endpoint for the release manifest, offer only a newer version, download
// this platform's build with progress, verify its minisign signature against the build's public key, and only
// then put it in place of the installed executable. Restarting into it is relaunch() of shell_ops.hpp.
//
// Blocking: the front doors run these on a worker thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "core/result.hpp"
#include "core/update/update_fetch.hpp"
#include "core/update/updated_elsewhere.hpp"

namespace vorlane::update {

struct UpdateSettings {
  std::string endpoint;    // the release manifest's URL; empty turns updates off
  std::string public_key;  // the base64 of a minisign public key file's text; empty turns updates off
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::seconds stall_timeout{30};
  std::uint64_t low_speed_bytes_per_s = 1024;
  std::chrono::milliseconds low_speed_window{30000};
  // A manifest is a few kilobytes; a package, the whole program.
  std::chrono::milliseconds manifest_deadline{std::chrono::minutes(1)};
  std::chrono::milliseconds package_deadline{std::chrono::minutes(30)};
  std::uint64_t max_package_size = std::uint64_t{256} << 20;
  std::filesystem::path package_lists = kDpkgFileLists;  // see updated_elsewhere
};

inline constexpr std::uint64_t kMaxManifestSize = std::uint64_t{1} << 20;

// The endpoint and key this program was built with (the VORLANE_UPDATE_URL and VORLANE_UPDATE_PUBKEY build
// settings) and the default limits. In the test build only, a `simulated` run takes both from the environment's
// VORLANE_TEST_UPDATE_URL and VORLANE_TEST_UPDATE_PUBKEY when the URL is set, so end-to-end tests can serve
// updates from 127.0.0.1; every other build ignores them.
UpdateSettings built_in_update_settings(bool simulated);

struct AvailableUpdate {
  std::string version;          // the release's
  std::string current_version;  // the running program's
  std::string notes;
  std::string pub_date;
};

// {"version","current_version","notes","pub_date"}
void to_json(Json& j, const AvailableUpdate& update);

// The trusted comment a release's signature must carry: "vorlane-librarian <version> <platform>". The manifest
// itself is not signed, so this is what stops a server from offering an older signed build as a newer version.
std::string release_signature_comment(std::string_view version);

// Nothing when updates are off or the endpoint offers no version newer than `running_version`. A newer release
// that cannot be installed here (no build for this platform, a link that is not https, a malformed signature or
// one by another key) is an error, not an offer.
Result<std::optional<AvailableUpdate>> update_check(const UpdateSettings& settings, std::string_view running_version);

// Refuses an `executable` that is updated elsewhere (updated_elsewhere), then checks again, downloads the newer
// release with `progress` notices, verifies its signature and puts it in place of `executable` (write beside it,
// sync, rename, sync the folder), keeping its permission bits. Any failure leaves `executable` as it was. Gives
// the installed version.
Result<std::string> update_install(const UpdateSettings& settings, std::string_view running_version,
                                   const std::filesystem::path& executable, const DownloadProgress& progress);

}  // namespace vorlane::update
