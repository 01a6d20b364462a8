/*
 * Checks the files really built into the program, not fixtures: the exact list of paths, the type
 * and first bytes of what a lookup returns, and that the page and its style sheet refer to paths
 * that are served. A change in the UI build's output therefore has to be matched here.
 */
#include "core/doors/embedded_ui.hpp"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorlane::doors {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Copies by range, so zero bytes inside images and fonts survive.
std::string text_of(const EmbeddedAsset& asset) { return {asset.bytes.begin(), asset.bytes.end()}; }

// ElementsAre compares in order, so this also pins the sorting that the binary search in
// find_embedded_file needs. It is byte order: "dejavu-sans.LICENSE.txt" precedes
// "dejavu-sans.woff2" because 'L' is less than 'w'.
TEST(EmbeddedUi, HoldsExactlyThePageItsScriptItsStyleTheImagesAndTheGlyphFonts) {
  std::vector<std::string> paths;
  for (const EmbeddedFile& file : embedded_files()) paths.emplace_back(file.path);
  // One bundle and one style sheet: an extra chunk would be a file the page loads that nobody listed.
  EXPECT_THAT(paths, ElementsAre("/assets/app.css", "/assets/app.js", "/favicon.ico", "/fonts/dejavu-sans.LICENSE.txt",
                                 "/fonts/dejavu-sans.woff2", "/fonts/droid-sans-fallback.LICENSE.txt",
                                 "/fonts/droid-sans-fallback.woff2", "/fonts/noto-sans-symbols.LICENSE.txt",
                                 "/fonts/noto-sans-symbols.woff2", "/gravello-mark.svg", "/icon-128.png", "/index.html",
                                 "/vorlane-logo.svg"));
}

TEST(EmbeddedUi, FindsEachFileWithItsType) {
  // An empty starts_with accepts any content. The icon's prefix is given with its length, 4,
  // because a plain C string would end at its first zero byte.
  const struct {
    std::string path;
    std::string mime_type;
    std::string starts_with;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8", "<!doctype html>"},
      {"/", "text/html; charset=utf-8", "<!doctype html>"},
      {"/assets/app.js", "text/javascript; charset=utf-8", ""},
      {"/assets/app.css", "text/css; charset=utf-8", ""},
      {"/vorlane-logo.svg", "image/svg+xml", "<svg"},
      {"/gravello-mark.svg", "image/svg+xml", "<svg"},
      {"/icon-128.png", "image/png", "\x89PNG\r\n\x1a\n"},
      {"/favicon.ico", "image/x-icon", std::string("\0\0\1\0", 4)},
      {"/fonts/noto-sans-symbols.woff2", "font/woff2", "wOF2"},
      {"/fonts/droid-sans-fallback.LICENSE.txt", "text/plain; charset=utf-8", "droid-sans-fallback.woff2 holds"},
  };
  for (const auto& c : cases) {
    const auto asset = find_embedded_file(c.path);
    // Ends the test here on a missing file, before the lines below dereference it.
    ASSERT_TRUE(asset) << c.path;
    EXPECT_EQ(asset->mime_type, c.mime_type) << c.path;
    EXPECT_FALSE(asset->bytes.empty()) << c.path;
    EXPECT_THAT(text_of(*asset), StartsWith(c.starts_with)) << c.path;
  }
}

TEST(EmbeddedUi, ThePageLoadsTheEmbeddedBundleAndStyleSheet) {
  const std::string page = text_of(*find_embedded_file("/index.html"));
  EXPECT_THAT(page, HasSubstr("src=\"/assets/app.js\""));
  EXPECT_THAT(page, HasSubstr("href=\"/assets/app.css\""));
  EXPECT_THAT(page, HasSubstr("/vorlane-logo.svg"));
  // The style sheet names the fonts by the paths they are served at.
  const std::string style = text_of(*find_embedded_file("/assets/app.css"));
  // The match includes "url(" and the closing bracket, so the path must stand there whole and
  // without quotes.
  for (const char* font :
       {"/fonts/dejavu-sans.woff2", "/fonts/noto-sans-symbols.woff2", "/fonts/droid-sans-fallback.woff2"}) {
    EXPECT_THAT(style, HasSubstr("url(" + std::string(font) + ")"));
  }
}

TEST(EmbeddedUi, FindsNothingElse) {
  for (const char* path : {"", "index.html", "/index.htm", "/assets", "/assets/", "/missing.js", "/../index.html",
                           "/index.html?x=1", "/INDEX.HTML"}) {
    EXPECT_FALSE(find_embedded_file(path)) << path;
  }
}

// The type depends on the name alone, so these files need not exist in the table.
TEST(EmbeddedUi, TypesFilesByExtension) {
  EXPECT_EQ(mime_type_for("/a/b.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type_for("/data.json"), "application/json");
  EXPECT_EQ(mime_type_for("/fonts/x.woff2"), "font/woff2");
  EXPECT_EQ(mime_type_for("/fonts/x.woff"), "application/octet-stream");
  EXPECT_EQ(mime_type_for("/archive.bin"), "application/octet-stream");
  EXPECT_EQ(mime_type_for("/no-extension"), "application/octet-stream");
}

}  // namespace
}  // namespace vorlane::doors
