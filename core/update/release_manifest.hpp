#pragma once
// The release manifest the update endpoint serves (JSON):
//   {"version": "0.2.0", "notes": "...", "pub_date": "2025-01-31T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<minisign signature file text>"}, ...}}
// "version" and "platforms" are required; "notes" and "pub_date" may be left out.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/update/semver.hpp"

namespace vorlane::update {

struct PlatformBuild {
  std::string url;        // the executable itself, not an archive
  std::string signature;  // the text of its minisign signature file
};

struct ReleaseManifest {
  std::string version;  // as written
  SemVer semver;
  std::string notes;
  std::string pub_date;
  std::optional<PlatformBuild> build;  // the entry of the platform asked for, when the release has one
};

// The platforms key of this build: "linux-x86_64", "linux-aarch64", "darwin-x86_64" or "darwin-aarch64".
std::string_view this_platform();

// Other platforms' entries are not looked at, so a release may list platforms this build knows nothing of.
Result<ReleaseManifest> parse_release_manifest(std::string_view text, std::string_view platform);

}  // namespace vorlane::update
