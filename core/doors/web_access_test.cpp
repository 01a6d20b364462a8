/*
 * Checks the addresses the bridge gives itself, the decision for a request, and the reading of
 * query values and paths. The decisions and query values are tables: each row holds an input and
 * the expected result, and a failure prints the row's label or target. A fixed port and token
 * stand for one run, and the functions under test keep no state, so the rows do not affect each
 * other.
 */
#include "core/doors/web_access.hpp"

#include <gtest/gtest.h>

namespace vorlane::doors {
namespace {

constexpr std::uint16_t kPort = 40123;
constexpr std::string_view kToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

TEST(WebAccess, NamesTheBridgeByItsLoopbackAddress) {
  EXPECT_EQ(bridge_host(kPort), "127.0.0.1:40123");
  EXPECT_EQ(bridge_origin(kPort), "http://127.0.0.1:40123");
  EXPECT_EQ(bridge_page_url(kPort, "ab12"), "http://127.0.0.1:40123/?token=ab12");
}

TEST(WebAccess, ClassifiesEachRequest) {
  // These strings are named variables because the requests in the table only view them, so they
  // must live as long as the table.
  const std::string host = bridge_host(kPort);
  const std::string origin = bridge_origin(kPort);
  const std::string ipc = "/ipc?token=" + std::string(kToken);
  // Dropping the first character and adding one at the end keeps the length, so the refusal must
  // come from comparing the content.
  const std::string wrong = "/ipc?token=" + std::string(kToken.substr(1)) + "1";
  const std::string among = "/ipc?a=1&token=" + std::string(kToken);
  // Ten correct characters are still the wrong length, so a matching start is not enough.
  const std::string prefix = "/ipc?token=" + std::string(kToken.substr(0, 10));
  // Both values are right, yet the request is refused, because a key given twice yields no value
  // at all.
  const std::string twice = ipc + "&token=" + std::string(kToken);
  const std::string upload = "/upload?name=a.wav&token=" + std::string(kToken);
  const std::string upload_wrong = "/upload?name=a.wav&token=" + std::string(kToken.substr(1)) + "1";
  // The refused rows start from an accepted request and mostly change one thing, so a row that
  // fails points to the check concerned. The "localhost" rows show that Host and Origin are
  // compared as text: another name for the same machine is refused. The last preflight row has the
  // right Host, Origin and token and fails on its method alone.
  const struct {
    const char* what;
    BridgeRequest request;
    BridgeAccess access;
  } cases[] = {
      {"the page", {"GET", "/?token=x", host, std::nullopt, false}, BridgeAccess::file},
      {"an asset", {"GET", "/assets/app.js", host, std::nullopt, false}, BridgeAccess::file},
      {"HEAD of the page", {"HEAD", "/", host, std::nullopt, false}, BridgeAccess::file},
      {"the socket", {"GET", ipc, host, origin, true}, BridgeAccess::socket},
      {"the socket, token among other keys", {"GET", among, host, origin, true}, BridgeAccess::socket},
      {"no Host", {"GET", "/", std::nullopt, std::nullopt, false}, BridgeAccess::refused},
      {"Host localhost", {"GET", "/", "localhost:40123", std::nullopt, false}, BridgeAccess::refused},
      {"Host of a rebound name", {"GET", "/", "evil.example:40123", std::nullopt, false}, BridgeAccess::refused},
      {"Host with another port", {"GET", "/", "127.0.0.1:80", std::nullopt, false}, BridgeAccess::refused},
      {"Host without port", {"GET", "/", "127.0.0.1", std::nullopt, false}, BridgeAccess::refused},
      {"POST of a file", {"POST", "/", host, std::nullopt, false}, BridgeAccess::refused},
      {"socket without token", {"GET", "/ipc", host, origin, true}, BridgeAccess::refused},
      {"socket with empty token", {"GET", "/ipc?token=", host, origin, true}, BridgeAccess::refused},
      {"socket with wrong token", {"GET", wrong, host, origin, true}, BridgeAccess::refused},
      {"socket with token prefix", {"GET", prefix, host, origin, true}, BridgeAccess::refused},
      {"socket with token twice", {"GET", twice, host, origin, true}, BridgeAccess::refused},
      {"socket without Origin", {"GET", ipc, host, std::nullopt, true}, BridgeAccess::refused},
      {"socket from a foreign Origin", {"GET", ipc, host, "http://evil.example", true}, BridgeAccess::refused},
      {"socket from localhost Origin", {"GET", ipc, host, "http://localhost:40123", true}, BridgeAccess::refused},
      {"socket from null Origin", {"GET", ipc, host, "null", true}, BridgeAccess::refused},
      {"socket with foreign Host", {"GET", ipc, "evil.example:40123", origin, true}, BridgeAccess::refused},
      {"plain HTTP to /ipc", {"GET", ipc, host, origin, false}, BridgeAccess::refused},
      {"POST upgrade to /ipc", {"POST", ipc, host, origin, true}, BridgeAccess::refused},
      {"an upload", {"POST", upload, host, origin, false}, BridgeAccess::upload},
      {"upload without token", {"POST", "/upload?name=a.wav", host, origin, false}, BridgeAccess::refused},
      {"upload with wrong token", {"POST", upload_wrong, host, origin, false}, BridgeAccess::refused},
      {"upload without Origin", {"POST", upload, host, std::nullopt, false}, BridgeAccess::refused},
      {"upload from a foreign Origin", {"POST", upload, host, "http://evil.example", false}, BridgeAccess::refused},
      {"upload with foreign Host", {"POST", upload, "evil.example:40123", origin, false}, BridgeAccess::refused},
      {"upload by PUT", {"PUT", upload, host, origin, false}, BridgeAccess::refused},
      {"upload by GET", {"GET", upload, host, origin, false}, BridgeAccess::refused},
      {"CORS preflight of an upload", {"OPTIONS", upload, host, "http://evil.example", false}, BridgeAccess::refused},
      {"CORS preflight from the page", {"OPTIONS", upload, host, origin, false}, BridgeAccess::refused},
      {"upload as upgrade", {"POST", upload, host, origin, true}, BridgeAccess::refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classify_request(c.request, kPort, kToken), c.access) << c.what;
  }
}

TEST(WebAccess, QueryValuesAreFormDecoded) {
  // A raw "+" becomes a space, while "%2B" becomes a real plus sign. Escaped "&" and "=" do not
  // split the query, because it is split before it is decoded. Text after "#" is not part of the
  // query, so the group there is not found.
  const struct {
    std::string_view target;
    std::string_view key;
    // An empty value and no value are different results: "group=" gives an empty string, while a
    // missing key, a key without "=", a repeated key or a broken escape gives none. For "%00" the
    // expected string is built with a length, since a plain literal would end at the zero byte.
    std::optional<std::string> value;
  } cases[] = {
      {"/upload?name=My+Sound.vps", "name", "My Sound.vps"},
      {"/upload?name=caf%C3%A9%20(1).wav&group=", "name", "caf\xc3\xa9 (1).wav"},
      {"/upload?name=a%2Bb%26c%3D.wav", "name", "a+b&c=.wav"},
      {"/upload?name=a.wav&group=", "group", ""},
      {"/upload?name=a.wav#group=x", "group", std::nullopt},
      {"/upload?groupx=1", "group", std::nullopt},
      {"/upload?name", "name", std::nullopt},
      {"/upload", "name", std::nullopt},
      {"/upload?name=a&name=b", "name", std::nullopt},
      {"/upload?name=a%2", "name", std::nullopt},
      {"/upload?name=a%zz", "name", std::nullopt},
      {"/upload?name=%00", "name", std::string(1, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(query_value(c.target, c.key), c.value) << c.target;
}

TEST(WebAccess, TargetPathDropsQueryAndFragment) {
  EXPECT_EQ(target_path("/assets/app.js?v=1"), "/assets/app.js");
  EXPECT_EQ(target_path("/index.html#top"), "/index.html");
  // With neither mark present the search finds no position, and the whole target is the path.
  EXPECT_EQ(target_path("/"), "/");
}

}  // namespace
}  // namespace vorlane::doors
