/*
 * Runs import_opened_files on real files in temporary folders and checks where each one ends up.
 * The fixture keeps two folders apart: one serves as the application data folder, the other holds
 * the files being opened, so what appears under library can only come from the import. The first
 * test covers the split by name and the result of each preset, the second a data folder that could
 * not be resolved.
 */
#include "core/import/opened_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/testing/test_folder.hpp"

namespace vorlane::import {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::TestFolder;
using testing::write_file;

struct OpenedFilesImport : ::testing::Test {
  TestFolder app;
  TestFolder outside;

  // Gives back the full path, the form import_opened_files expects. A size of 256 makes an
  // acceptable preset, 300 one that is refused.
  fs::path put(const std::string& name, size_t size) {
    write_file(outside.path() / name, std::string(size, '\x01'));
    return outside.path() / name;
  }
};

// What a file manager hands over: names with spaces, quotes, shell characters and bytes that are not UTF-8, and
// extensions in any case.
TEST_F(OpenedFilesImport, PresetsAreImportedAndTheRestIsLeftToThePage) {
  const std::vector<fs::path> files = {
      put("My Sound #1 (live) 'it''s' $HOME;.vps", 256),
      put("notes.txt", 3),
      put("LEAD.VPS", 256),
      put("loop.wav", 10),
      put("bad \xff name.vps", 256),
      put("._LEAD.vps", 256),
      put("short.vps", 300),
  };
  const OpenedFiles opened = import_opened_files(app.path(), files);

  EXPECT_EQ(Json(opened.results), Json::parse(R"j([
    {"file_name": "My Sound #1 (live) 'it''s' $HOME;.vps", "kind": "preset", "ok": true,
     "saved": "My Sound #1 (live) 'it''s' $HOME;.vps", "note": ""},
    {"file_name": "LEAD.VPS", "kind": "preset", "ok": true, "saved": "LEAD.vps", "note": ""},
    {"file_name": "bad \ufffd name.vps", "kind": "preset", "ok": true, "saved": "bad \ufffd name.vps", "note": ""},
    {"file_name": "short.vps", "kind": "preset", "ok": false, "saved": null,
     "note": "not a preset (.vps must be exactly 256 bytes, got 300)"}
  ])j"));
  // Indices 1, 3 and 5 are notes.txt, loop.wav and ._LEAD.vps. short.vps is absent although its
  // import failed: the name alone decides the split.
  EXPECT_EQ(opened.paths, (std::vector<std::string>{files[1].string(), files[3].string(), files[5].string()}));
  // The source is found by its bytes; the copy is named as the import names every copy, in UTF-8.
  EXPECT_EQ(names_in(app.path() / "library"),
            (std::set<std::string>{"My Sound #1 (live) 'it''s' $HOME;.vps", "LEAD.vps", "bad \ufffd name.vps"}));
}

TEST_F(OpenedFilesImport, WithoutALibraryEachPresetSaysWhy) {
  const std::vector<fs::path> files = {put("a.vps", 256), put("b.bin", 4)};
  // b.bin still reaches paths, because the files are split by name before the data folder is used.
  const OpenedFiles opened = import_opened_files(fail("no home folder"), files);
  ASSERT_EQ(opened.results.size(), 1u);
  EXPECT_EQ(opened.results[0].file_name, "a.vps");
  EXPECT_FALSE(opened.results[0].ok);
  EXPECT_EQ(opened.results[0].note, "app data dir: no home folder");
  EXPECT_EQ(opened.paths, std::vector<std::string>{(outside.path() / "b.bin").string()});
}

}  // namespace
}  // namespace vorlane::import
