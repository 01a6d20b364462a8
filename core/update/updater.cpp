/*
 * Takes an update from the published manifest to the installed file. find_offer serves both entry
 * points: it fetches the manifest, compares versions and gathers the URL, key and signature into
 * an Offer. update_check hands back just the descriptive part, while update_install goes on to
 * download, verify and replace. Nothing is kept between calls, so an install fetches the manifest
 * afresh instead of relying on an earlier check. Replacing the executable comes last, after each
 * check that can refuse.
 */
#include "core/update/updater.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/update/minisign.hpp"
#include "core/update/release_manifest.hpp"
#include "core/update/semver.hpp"
#include "core/user_file.hpp"

namespace vorlane::update {
namespace {

namespace fs = std::filesystem;

// A release that may be installed here, with what its download is checked against.
struct Offer {
  AvailableUpdate update;
  std::string url;
  MinisignPublicKey key;
  MinisignSignature signature;
};

bool updates_off(const UpdateSettings& s) { return s.endpoint.empty() || s.public_key.empty(); }

// Filled by position, so the order must follow the fields of FetchLimits. The manifest and the
// package share the connection and speed limits and differ in deadline and size.
FetchLimits limits_of(const UpdateSettings& s, std::chrono::milliseconds deadline, std::uint64_t max_size) {
  return {s.connect_timeout, s.stall_timeout, s.low_speed_bytes_per_s, s.low_speed_window, deadline, max_size};
}

// An empty optional means there is nothing to offer; an error means an offer could not be made or
// used. The key and the running version are parsed before the first fetch, so a bad setting fails
// without the network.
Result<std::optional<Offer>> find_offer(const UpdateSettings& settings, std::string_view running_version) {
  if (updates_off(settings)) return std::nullopt;
  auto key = parse_minisign_public_key_base64(settings.public_key);
  if (!key) return fail(key.error());
  auto running = parse_semver(running_version);
  if (!running) return fail(running.error());
  auto text =
      fetch_update_file(settings.endpoint, limits_of(settings, settings.manifest_deadline, kMaxManifestSize), {});
  if (!text) return fail(text.error());
  const std::string_view platform = this_platform();
  auto manifest =
      parse_release_manifest(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), platform);
  if (!manifest) return fail(manifest.error());
  // Tested before the build is looked at, so a release that is not newer gives no offer even if it
  // lacks a build for this platform.
  if (compare_semver(manifest->semver, *running) <= 0) return std::nullopt;
  if (!manifest->build) return fail(fmt::format("release {} has no build for {}", manifest->version, platform));
  if (auto url = check_update_url(manifest->build->url); !url) return fail(url.error());
  auto signature = parse_minisign_signature(manifest->build->signature);
  if (!signature) return fail(signature.error());
  // A first filter, ahead of the download. A signature forged under the trusted key id gets
  // through here and fails later in verify_minisign.
  if (auto signer = check_signer(*key, *signature); !signer) return fail(signer.error());
  return Offer{{manifest->version, std::string(running_version), manifest->notes, manifest->pub_date},
               manifest->build->url,
               *key,
               *signature};
}

// Refuses early what would fail only after the whole download: a missing file. (A folder the new file cannot be
// made in was refused before anything was fetched.)
Status check_replaceable(const fs::path& executable) {
  const auto refused = [&](const std::string& why) {
    return fail(fmt::format("cannot install the update in place of {}: {}", quoted_form(path_text(executable)), why));
  };
  struct stat st {};
  // stat follows links, so a link to a regular file passes.
  if (::stat(executable.c_str(), &st) != 0) return refused(os_error_text(errno));
  if (!S_ISREG(st.st_mode)) return refused("not a regular file");
  return {};
}

}  // namespace

std::string release_signature_comment(std::string_view version) {
  return fmt::format("vorlane-librarian {} {}", version, this_platform());
}

UpdateSettings built_in_update_settings([[maybe_unused]] bool simulated) {
  UpdateSettings s;
  s.endpoint = VORLANE_UPDATE_URL;
  s.public_key = VORLANE_UPDATE_PUBKEY;
#ifdef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
  // An empty URL variable counts as unset and leaves the built-in pair in place.
  if (const char* url = std::getenv("VORLANE_TEST_UPDATE_URL"); simulated && url != nullptr && *url != '\0') {
    const char* key = std::getenv("VORLANE_TEST_UPDATE_PUBKEY");
    s.endpoint = url;
    // A test URL without a test key leaves the key empty, which turns updates off; the built-in
    // key is never paired with the test endpoint.
    s.public_key = key != nullptr ? key : "";
  }
#endif
  return s;
}

void to_json(Json& j, const AvailableUpdate& update) {
  j = Json{{"version", update.version},
           {"current_version", update.current_version},
           {"notes", update.notes},
           {"pub_date", update.pub_date}};
}

Result<std::optional<AvailableUpdate>> update_check(const UpdateSettings& settings, std::string_view running_version) {
  // Two layers to unwrap: the Result for failure, then the optional for no offer.
  auto offer = find_offer(settings, running_version);
  if (!offer) return fail(offer.error());
  if (!*offer) return std::nullopt;
  return (*offer)->update;
}

Result<std::string> update_install(const UpdateSettings& settings, std::string_view running_version,
                                   const fs::path& executable, const DownloadProgress& progress) {
  // find_offer would quietly report no offer for either empty setting; an install needs the actual
  // reason.
  if (settings.public_key.empty()) return fail("this build has no update public key, so it installs no updates");
  if (settings.endpoint.empty()) return fail("this build has no update endpoint, so it installs no updates");
  if (auto elsewhere = updated_elsewhere(executable, settings.package_lists)) return fail(*elsewhere);
  auto offer = find_offer(settings, running_version);
  if (!offer) return fail(offer.error());
  if (!*offer) return fail(fmt::format("no version newer than {} is published", running_version));
  const Offer& o = **offer;
  if (auto replaceable = check_replaceable(executable); !replaceable) return fail(replaceable.error());
  auto package =
      fetch_update_file(o.url, limits_of(settings, settings.package_deadline, settings.max_package_size), progress);
  if (!package) return fail(package.error());
  // The bytes verified here are the same buffer that replace_file gets below.
  if (auto verified = verify_minisign(o.key, o.signature, *package); !verified) {
    return fail(fmt::format("refused to install {}: {}", o.update.version, verified.error()));
  }
  // A valid signature proves the signer, not the release. With 0.2.0 offered and a comment naming
  // 0.1.5, the two texts differ and the install stops here.
  if (const std::string expected = release_signature_comment(o.update.version);
      o.signature.trusted_comment != expected) {
    return fail(fmt::format("refused to install {}: its signature is for {}, not {}", o.update.version,
                            quoted_form(o.signature.trusted_comment), quoted_form(expected)));
  }
  if (auto placed = replace_file(executable, *package); !placed) {
    return fail(fmt::format("could not install the update in place of {}: {}", quoted_form(path_text(executable)),
                            placed.error()));
  }
  return o.update.version;
}

}  // namespace vorlane::update
