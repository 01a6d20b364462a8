// The stars and tags of library files through the command table, over a library in a temporary home: what the
// index keeps across renames, outside edits and deletions, what it refuses, and a damaged index.

#include <gtest/gtest.h>

#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/library/library_tags.hpp"
#include "core/testing/command_rows.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/temp_home.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::commands {
namespace {

namespace fs = std::filesystem;
using testing::read_text;
using testing::write_file;

// An image whose sound is `fill` and whose name is `name`.
Json image_json(uint8_t fill, const std::string& name = "") {
  // The name sits in bytes 180 to 219, padded with zeros, and `fill` takes up the rest. So two
  // images with the same `fill` differ only in their names. A name longer than 40 bytes would run
  // over into the sound.
  std::vector<uint8_t> image(256, fill);
  std::fill(image.begin() + 180, image.begin() + 220, 0);
  std::copy(name.begin(), name.end(), image.begin() + 180);
  return Json(image);
}

// Drives the real command table over the temporary home. The bases are built before the members,
// so the folders are ready when the dispatcher's context takes them; `events` and `hid` come
// before the dispatcher because it is built from them.
struct LibraryTags : ::testing::Test, testing::TempHome {
  testing::RecordingSink events;
  // Opening the HID library fails at once, so no test here depends on a connected device.
  link::HidState hid{[]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no HID in this test"); }, events};
  Dispatcher dispatcher{Context{hid, events, folders}};

  fs::path library() const { return app_data / "library"; }
  fs::path index() const { return library() / "tags.json"; }

  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    return testing::call_and_wait(dispatcher, name, args);
  }
  // For the plain names used here the file becomes the name plus ".vps". The assertion leaves only
  // this helper when it fails; the calling test goes on.
  void save(const std::string& name, uint8_t fill) {
    ASSERT_TRUE(call("library_save", {{"vps", image_json(fill, name)}, {"name", name}}));
  }
  // The star and the tags are written together and replace what the file had, so a caller must
  // pass both each time. The error text is handed on for the tests to compare.
  Status tag(const std::string& file, bool favourite, const Json& tags) {
    auto done = call("library_tags_write", {{"fileName", file}, {"favourite", favourite}, {"tags", tags}});
    if (!done) return fail(done.error());
    return {};
  }
  Json read() { return call("library_tags_read").value(); }
  // An entry as the read command gives it. The index file also keeps a fingerprint for each entry,
  // which the read leaves out.
  static Json entry(const std::string& file, bool favourite, const Json& tags) {
    return {{"file_name", file}, {"favourite", favourite}, {"tags", tags}};
  }
};

TEST(LibraryTagsCommandTable, BothRunOnTheMainThreadAfterTheHistory) {
  // The order counts as well as the mode: the three commands must follow one another in the table
  // just as listed.
  const testing::CommandRow rows[] = {
      {"history_read", Mode::worker}, {"library_tags_read", Mode::main}, {"library_tags_write", Mode::main}};
  testing::expect_consecutive_rows(rows);
}

TEST_F(LibraryTags, WhatIsWrittenIsReadBackAndThePresetFilesStayAsTheyAre) {
  EXPECT_EQ(read(), (Json{{"entries", Json::array()}}));  // nothing tagged, no index yet
  save("PAD", 1);
  save("LEAD", 2);
  save("BASS", 3);
  // Tags are trimmed before they are compared, so " warm " and "warm" are the same tag. It is kept
  // once, at its first place: "warm", "slow".
  ASSERT_TRUE(tag("PAD.vps", true, {" warm ", "slow", "warm"}));
  ASSERT_TRUE(tag("LEAD.vps", false, {"live"}));
  ASSERT_TRUE(tag("BASS.vps", true, Json::array()));
  EXPECT_EQ(read()["entries"], Json::array({entry("BASS.vps", true, Json::array()), entry("LEAD.vps", false, {"live"}),
                                            entry("PAD.vps", true, {"warm", "slow"})}));
  const auto pad = image_json(1, "PAD").get<std::vector<uint8_t>>();
  // Stars and tags live in the index alone; the preset file still holds exactly the bytes that
  // were saved.
  EXPECT_EQ(read_text(library() / "PAD.vps"), std::string(pad.begin(), pad.end()));
  // No star and no tags: the entry goes, from the read and from the file.
  ASSERT_TRUE(tag("LEAD.vps", false, Json::array()));
  EXPECT_EQ(read()["entries"].size(), 2u);
  // Reading could merely hide an empty entry, so the file itself is searched as well.
  EXPECT_FALSE(read_text(index()).contains("LEAD.vps"));
}

// The renamed image keeps its fill of 1 and changes only the name bytes, so its sound still
// matches the entry although no file is called "PAD.vps" any more. "OTHER" has a different fill,
// so it cannot be taken for the same sound.
TEST_F(LibraryTags, ARenamedFileKeepsItsTagsByItsSound) {
  save("PAD", 1);
  save("OTHER", 2);
  ASSERT_TRUE(tag("PAD.vps", true, {"warm"}));
  ASSERT_TRUE(call("library_rename", {{"fileName", "PAD.vps"}, {"vps", image_json(1, "DREAM")}, {"name", "DREAM"}}));
  EXPECT_EQ(read()["entries"], Json::array({entry("DREAM.vps", true, {"warm"})}));
  // A write keeps the entry under the file's new name.
  ASSERT_TRUE(tag("OTHER.vps", false, {"x"}));
  EXPECT_FALSE(read_text(index()).contains("PAD.vps"));
  EXPECT_EQ(read()["entries"].size(), 2u);
}

TEST_F(LibraryTags, AFileChangedByAnotherProgramKeepsItsTagsByItsName) {
  save("PAD", 1);
  ASSERT_TRUE(tag("PAD.vps", false, {"warm"}));
  // Changes the sound but keeps 256 bytes, so the file still counts as a preset. The fingerprint
  // no longer fits and only the name is left to match by.
  write_file(library() / "PAD.vps", std::string(256, '\x07'));
  EXPECT_EQ(read()["entries"], Json::array({entry("PAD.vps", false, {"warm"})}));
}

TEST_F(LibraryTags, ADeletedFileDropsOutAndFindsItsTagsWhenItComesBack) {
  save("PAD", 1);
  save("LEAD", 2);
  ASSERT_TRUE(tag("PAD.vps", true, {"warm"}));
  ASSERT_TRUE(tag("LEAD.vps", true, Json::array()));
  // Keeps the exact bytes, so that the file can come back later with the same sound.
  const std::string moved = read_text(library() / "PAD.vps");
  ASSERT_TRUE(call("library_delete", {{"fileName", "PAD.vps"}}));
  // The read gives only entries whose file is there; the index still holds the one for "PAD.vps".
  EXPECT_EQ(read()["entries"], Json::array({entry("LEAD.vps", true, Json::array())}));
  // Tagging another file meanwhile keeps what the gone file had, for when it is back (here under a new name).
  ASSERT_TRUE(tag("LEAD.vps", false, {"live"}));
  // Comes back under a name the index has never seen, so only the sound can lead to the old tags.
  write_file(library() / "Pad from the stick.vps", moved);
  EXPECT_EQ(read()["entries"].size(), 2u);
  const Json entries = read()["entries"];
  // Looks for the entry anywhere in the list, so the test does not depend on the order of the two.
  EXPECT_NE(std::ranges::find(entries, entry("Pad from the stick.vps", true, {"warm"})), entries.end());
}

TEST_F(LibraryTags, EntriesOfGoneFilesAreKeptUpToTheirBound) {
  save("PAD", 1);
  Json entries = Json::array();
  // The `<=` makes one entry more than the bound, from gone0 up to gone plus the bound, so exactly
  // one has to go. Their made-up fingerprints and names match no file in the library.
  for (size_t i = 0; i <= library::kMaxGoneEntries; ++i) {
    entries.push_back({{"file_name", "gone" + std::to_string(i) + ".vps"},
                       {"fingerprint", "f" + std::to_string(i)},
                       {"favourite", true},
                       {"tags", Json::array()}});
  }
  fs::create_directories(library());
  write_file(index(), Json{{"version", 1}, {"entries", entries}}.dump());
  ASSERT_TRUE(tag("PAD.vps", false, {"warm"}));
  const Json written = Json::parse(read_text(index()))["entries"];
  // The bound counts only entries of missing files: a full set of those stays, and "PAD.vps" comes
  // on top.
  ASSERT_EQ(written.size(), library::kMaxGoneEntries + 1);
  EXPECT_EQ(written[0]["file_name"], "gone1.vps");  // the one that waited longest went
  EXPECT_EQ(written.back()["file_name"], "PAD.vps");
}

TEST_F(LibraryTags, BadInputIsRefusedAndChangesNothing) {
  save("PAD", 1);
  ASSERT_TRUE(tag("PAD.vps", true, {"warm"}));
  // The index as it stands after one good write; each refused write below must leave it byte for
  // byte the same.
  const std::string before = read_text(index());
  const std::string forty(40, 'x');
  const std::string forty_one(41, 'x');
  Json too_many = Json::array();
  // One tag over the limit: t0 to t32 are 33.
  for (int i = 0; i < 33; ++i) too_many.push_back("t" + std::to_string(i));
  // In the first row a good tag stands before the empty one: a single bad tag refuses the whole
  // write, and the good one is not stored.
  const struct {
    std::string file;
    Json tags;
    std::string error;
  } cases[] = {
      {"PAD.vps", {"ok", ""}, "a tag may not be empty"},
      {"PAD.vps", {" \t "}, "a tag may not be empty"},
      {"PAD.vps", {forty_one}, "tag \"" + forty_one + "\" is too long: 41 characters (at most 40)"},
      {"PAD.vps", {"a\nb"}, R"(tag "a\nb" holds a control character)"},
      {"PAD.vps", {"a\u202Eb"}, "tag \"a\u202Eb\" holds a control character"},  // shows what follows backwards
      {"PAD.vps", too_many, "too many tags: 33 (at most 32)"},
      {"../PAD.vps", {"x"}, R"(bad file name: "../PAD.vps")"},
      {"GONE.vps", {"x"}, "GONE.vps not found"},
  };
  // Asks for no star while the stored entry has one, so a write that slipped through would change
  // the index.
  for (const auto& c : cases) EXPECT_EQ(tag(c.file, false, c.tags).error(), c.error) << c.error;
  // A tag that is a number fails while the arguments are decoded. Only the mention of the field is
  // checked, not the full wording.
  EXPECT_TRUE(call("library_tags_write", {{"fileName", "PAD.vps"}, {"favourite", true}, {"tags", {1}}})
                  .error()
                  .contains("tags"));
  EXPECT_EQ(read_text(index()), before);
  // At the limits: forty characters, counted as characters, and thirty-two tags.
  too_many.erase(too_many.end() - 1);
  ASSERT_TRUE(tag("PAD.vps", false, too_many));
  // Each of these letters takes two bytes in UTF-8, so the tag is 80 bytes long but 40 characters.
  // A limit counted in bytes would refuse it.
  std::string forty_two_byte;
  for (int i = 0; i < 40; ++i) forty_two_byte += "\u00E9";
  ASSERT_TRUE(tag("PAD.vps", false, {forty, forty_two_byte}));
}

TEST_F(LibraryTags, ADamagedIndexIsReportedAndNeverWrittenOver) {
  save("PAD", 1);
  save("LEAD", 2);
  ASSERT_TRUE(tag("PAD.vps", true, {"warm"}));
  const std::string good = read_text(index());
  const std::string where = (library() / "tags.json").string();
  // The rows go one step deeper each time: text cut off in the middle, valid JSON of the wrong
  // kind, an object without its entries, and an entry that lacks a field.
  const struct {
    std::string content;
    std::string why;
  } cases[] = {
      {good.substr(0, good.size() / 2), "not valid JSON"},
      {"[]", "expected an object with `version` and `entries`"},
      {R"({"version": 1})", "`entries` must be an array"},
      {R"({"version": 1, "entries": [{"file_name": "PAD.vps"}]})", "entry 0: `fingerprint` must be a string"},
  };
  for (const auto& c : cases) {
    write_file(index(), c.content);
    // The message names the file, the reason and the way out, and reading and writing must give
    // the same text.
    const std::string expected = "tags index " + where + " is damaged (" + c.why + "); move it away to start a new one";
    EXPECT_EQ(call("library_tags_read").error(), expected);
    // A write would lose what the damaged file still holds for other files: it is refused, the file left alone.
    EXPECT_EQ(tag("LEAD.vps", true, {"live"}).error(), expected);
    // Compared after both commands, so neither a read nor a refused write may repair or replace
    // the content.
    EXPECT_EQ(read_text(index()), c.content);
  }
  // Well formed but of a later format: it is refused like a damaged index, with a message of its
  // own that does not call it damaged.
  write_file(index(), R"({"version": 2, "entries": []})");
  EXPECT_EQ(tag("LEAD.vps", true, {"live"}).error(),
            "tags index " + where + " is of format 2, which this version does not know; a newer version wrote it");
  // Moved away, a new index starts.
  fs::rename(index(), library() / "tags.json.old");
  ASSERT_TRUE(tag("LEAD.vps", true, {"live"}));
  // The star and tag of "PAD.vps" stayed in the file that was moved away; the new index starts
  // with nothing but this write.
  EXPECT_EQ(read()["entries"], Json::array({entry("LEAD.vps", true, {"live"})}));
}

}  // namespace
}  // namespace vorlane::commands
