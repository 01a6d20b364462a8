/*
 * Turns the JSON text of a release manifest into a ReleaseManifest that holds the build of one
 * platform. parse_release_manifest checks the top-level fields first and the platform's entry
 * last, stops at the first one that does not fit and returns an error naming it. string_field
 * reads single strings for it, and malformed() gives the errors their shared prefix.
 */
#include "core/update/release_manifest.hpp"

#include <fmt/format.h>

#include "core/json.hpp"

namespace vorlane::update {
namespace {

// Returning the bare unexpected lets functions with different Result types pass it on directly.
std::unexpected<std::string> malformed(std::string_view why) {
  return fail(fmt::format("malformed release manifest: {}", why));
}

// The string at `key`, "" when it is absent and `optional`.
Result<std::string> string_field(const Json& object, std::string_view key, std::string_view where, bool optional) {
  // `optional` excuses absence only: a null or a number at the key is still an error. `where` is
  // the path put before the key, as in "platforms.linux-x86_64.url must be a string".
  const auto it = object.find(key);
  if (it == object.end() && optional) return std::string();
  if (it == object.end() || !it->is_string()) return malformed(fmt::format("{}{} must be a string", where, key));
  return it->get<std::string>();
}

}  // namespace

std::string_view this_platform() {
#if defined(__APPLE__) && defined(__aarch64__)
  return "darwin-aarch64";
#elif defined(__APPLE__) && defined(__x86_64__)
  return "darwin-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__linux__) && defined(__x86_64__)
  return "linux-x86_64";
#else
  return "unsupported";  // no release names it, so updates are never offered here
#endif
}

Result<ReleaseManifest> parse_release_manifest(std::string_view text, std::string_view platform) {
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return malformed("not valid JSON");
  if (!doc.is_object()) return malformed("expected a JSON object");
  ReleaseManifest m;
  auto version = string_field(doc, "version", "", false);
  // string_field's error already carries the prefix, so it is passed on as it is; parse_semver's
  // below does not, and gets it from malformed().
  if (!version) return std::unexpected(version.error());
  m.version = *version;
  auto semver = parse_semver(m.version);
  if (!semver) return malformed(semver.error());
  m.semver = *semver;
  auto notes = string_field(doc, "notes", "", true);
  if (!notes) return std::unexpected(notes.error());
  m.notes = *notes;
  auto date = string_field(doc, "pub_date", "", true);
  if (!date) return std::unexpected(date.error());
  m.pub_date = *date;
  const auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object()) return malformed("platforms must be an object");
  const auto entry = platforms->find(platform);
  // A release without this platform is a valid result, with `build` left empty.
  if (entry == platforms->end()) return m;
  const std::string where = fmt::format("platforms.{}.", platform);
  if (!entry->is_object()) return malformed(fmt::format("platforms.{} must be an object", platform));
  auto url = string_field(*entry, "url", where, false);
  if (!url) return std::unexpected(url.error());
  auto signature = string_field(*entry, "signature", where, false);
  if (!signature) return std::unexpected(signature.error());
  m.build = PlatformBuild{*url, *signature};
  return m;
}

}  // namespace vorlane::update
