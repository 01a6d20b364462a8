/*
 * Checks the backup operations against real folders, by the files they leave and by the exact text
 * of their errors. The fixture gives each test its own temporary folder with paths below it that
 * do not exist at first, so a test can also prove that a refused call created nothing. Sets come
 * either from backup_save_all or, where a test needs a certain time or a damaged folder, from
 * files written by hand. The last tests leave the disk alone and check the JSON records that pass
 * to and from the interface.
 */
#include "core/library/backups.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/testing/test_folder.hpp"
#include "core/testing/unprivileged.hpp"
#include "core/text.hpp"

namespace vorlane::library {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text;
using testing::set_mtime;
using testing::TestFolder;
using testing::write_file;

constexpr std::string_view kStamp = "20250131_235959";
// Laid out just as the encoder writes it with an indent of two, so adding a name changes nothing
// but the end of the text.
constexpr std::string_view kManifestText =
    "{\n  \"created_ms\": 1738364399000,\n  \"device\": null,\n  \"slots\": []\n}";

// Fills the image with one repeated character, so a stored file shows which input it came from. A
// size other than kImageSize makes an input that backup_save_all must refuse.
BackupFileIn file_in(std::string name, char fill, size_t size = kImageSize) {
  return {std::move(name), std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(fill))};
}

std::vector<BackupFileIn> five_files() {
  return {file_in("slot000_A.vps", 'a'), file_in("slot001_B.vps", 'b'), file_in("slot002_C.vps", 'c'),
          file_in("slot003_D.vps", 'd'), file_in("slot004_E.vps", 'e')};
}

// The members are initialised in the order declared, and each path is built from the one before,
// so tmp_ has to stay first. Neither app_data_ nor backups_ is created here.
class Backups : public ::testing::Test {
 protected:
  TestFolder tmp_;
  const fs::path app_data_ = tmp_.path() / "app";
  const fs::path backups_ = app_data_ / "library" / "backups";

  // A set folder as a finished backup leaves it.
  void make_set(const std::string& name, std::time_t seconds) {
    fs::create_directories(backups_ / name);
    write_file(backups_ / name / "manifest.json", "{\"set\":\"" + name + "\"}");
    // Has to come last: creating the manifest updates the folder's own time, which is the one
    // backup_list sorts by.
    set_mtime(backups_ / name, seconds);
  }

  std::vector<std::string> listed() const {
    std::vector<std::string> out;
    const auto sets = backup_list(app_data_);
    // value() throws if the listing failed, so an error cannot pass for an empty list.
    for (const auto& s : sets.value()) out.push_back(s.dir_name);
    return out;
  }
};

// A dot is refused only in front, so "a..b" passes while ".." does not. Both kinds of slash fail,
// and so does the two-byte "\xC3\xA9", as no byte outside ASCII is allowed.
TEST(BackupNameRule, AllowsOnlyPlainAsciiNamesThatStayInTheirFolder) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"20250131_235959", true},
      {"slot000_WHAT.vps", true},
      {"a b!-.?_Z9", true},
      {"a..b", true},
      {"", false},
      {".", false},
      {"..", false},
      {".x", false},
      {"a/b", false},
      {"a\\b", false},
      {"\xC3\xA9", false},
      {"a\nb", false},
      {"a:b", false},
      {"a*b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_backup_name(c.name), c.ok) << c.name;
}

TEST_F(Backups, SaveAllWritesEveryFileAndTheManifest) {
  const auto files = five_files();
  const auto saved = backup_save_all(app_data_, kStamp, files, kManifestText);
  ASSERT_TRUE(saved) << saved.error();
  const fs::path set = backups_ / kStamp;
  EXPECT_EQ(*saved, path_text(set));
  EXPECT_EQ(names_in(set), (std::set<std::string>{"slot000_A.vps", "slot001_B.vps", "slot002_C.vps", "slot003_D.vps",
                                                  "slot004_E.vps", "manifest.json"}));
  // One file read back in full shows that names and contents were not mixed up: slot003 is the one
  // filled with 'd'.
  EXPECT_EQ(read_text(set / "slot003_D.vps"), std::string(kImageSize, 'd'));
  EXPECT_EQ(read_text(set / "manifest.json"), kManifestText);
}

// Each case has a single fault, so the error can come from one check only. In the "../x.vps" case
// the first file is good, which shows that the loop goes on past it.
TEST_F(Backups, SaveAllChecksEverythingBeforeWritingAnything) {
  const struct {
    std::string stamp;
    std::vector<BackupFileIn> files;
    std::string error;
  } cases[] = {
      {"", five_files(), R"(bad stamp: "")"},
      {".", five_files(), R"(bad stamp: ".")"},
      {".x", five_files(), R"(bad stamp: ".x")"},
      {"2025/01", five_files(), R"(bad stamp: "2025/01")"},
      {"\xC3\xA9t\xC3\xA9", five_files(), "bad stamp: \"\xC3\xA9t\xC3\xA9\""},
      {"ok", {file_in("slot000_A.vps", 'a'), file_in("../x.vps", 'x')}, R"(bad file name: "../x.vps")"},
      {"ok", {file_in("a\tb.vps", 'a')}, R"(bad file name: "a\tb.vps")"},
      {"ok", {file_in("slot000_A.vps", 'a', 257)}, "slot000_A.vps: vps must be 256 bytes, got 257"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_save_all(app_data_, c.stamp, c.files, kManifestText).error(), c.error);

  // The fifth image is short: nothing is written, not even the folders.
  auto files = five_files();
  // 255 bytes, one short, where the table above tries 257.
  files[4].vps.pop_back();
  EXPECT_EQ(backup_save_all(app_data_, kStamp, files, kManifestText).error(),
            "slot004_E.vps: vps must be 256 bytes, got 255");
  // Holds for the table above as well, since those calls were given the same data folder.
  EXPECT_FALSE(fs::exists(app_data_));
}

TEST_F(Backups, SecondBackupUnderTheSameStampChangesNothing) {
  ASSERT_TRUE(backup_save_all(app_data_, kStamp, five_files(), kManifestText));
  // One name that the first set has and one that it lacks, both with another fill: an overwrite
  // would show in the contents, an added file in the count.
  const std::vector<BackupFileIn> other = {file_in("slot000_A.vps", 'z'), file_in("slot127_Z.vps", 'z')};
  EXPECT_EQ(backup_save_all(app_data_, kStamp, other, "{}").error(), "backup 20250131_235959 already exists");
  EXPECT_EQ(read_text(backups_ / kStamp / "slot000_A.vps"), std::string(kImageSize, 'a'));
  EXPECT_EQ(read_text(backups_ / kStamp / "manifest.json"), kManifestText);
  // Five presets and the manifest.
  EXPECT_EQ(names_in(backups_ / kStamp).size(), 6u);

  write_file(backups_ / "taken", "a file");  // anything at the path counts
  EXPECT_EQ(backup_save_all(app_data_, "taken", other, "{}").error(), "backup taken already exists");
}

TEST_F(Backups, FailedWritesStopAndLeaveNoSet) {
  // A file size limit lets the 256-byte presets through but not the longer manifest, then nothing at all.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  // A write past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with EFBIG instead, the error 27 expected below.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Only the soft limit is lowered. The hard one keeps its value, so the old limit can be set
  // again without privileges.
  rlimit limit = old_limit;
  // A file of exactly 256 bytes still fits; the manifest of 257 does not.
  limit.rlim_cur = kImageSize;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  // Blanks will do, because without a label the manifest is stored unparsed.
  const std::string long_manifest(kImageSize + 1, ' ');
  const auto manifest_failed = backup_save_all(app_data_, "one", five_files(), long_manifest);
  // Now the first preset, at 256 bytes, is already too long, so the save stops before it reaches
  // the manifest.
  limit.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto preset_failed = backup_save_all(app_data_, "two", five_files(), "{}");
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  // The results are checked only now because the limit holds for every file the process writes, a
  // test report included.
  EXPECT_EQ(manifest_failed.error(), "write manifest failed: File too large (os error 27)");
  EXPECT_EQ(names_in(backups_ / "one").size(), 5u);  // the presets written so far stay
  EXPECT_EQ(preset_failed.error(), "write slot000_A.vps failed: File too large (os error 27)");
  // The failed write leaves no partial file behind either.
  EXPECT_TRUE(names_in(backups_ / "two").empty());
  EXPECT_TRUE(listed().empty());
  // Without its manifest the folder "one" is no set, even with all five presets in it.
  EXPECT_EQ(backup_delete(app_data_, "one").error(), "not a backup folder (no manifest.json)");
}

TEST_F(Backups, ListWithoutBackupsFolderIsEmptyAndCreatesNothing) {
  const auto sets = backup_list(app_data_);
  ASSERT_TRUE(sets) << sets.error();
  EXPECT_TRUE(sets->empty());
  EXPECT_FALSE(fs::exists(backups_));
  // An error in place of the data folder comes back as the listing's own error. The prefix is
  // added by library_dir, as backups_folder only hands the text on.
  EXPECT_EQ(backup_list(std::unexpected("no data folder")).error(), "app data dir: no data folder");
}

// Only a missing folder means no backups: one that cannot be read says why, instead of an empty list.
TEST_F(Backups, ListReportsAnUnreadableBackupsFolder) {
  make_set("20240101_000000", 1704067200);
  // Execute permission without read lets other users pass through a folder but not list it. These
  // three must be passable, or the listing would fail before it reached the backups folder.
  for (const fs::path& folder : {tmp_.path(), app_data_, app_data_ / "library"}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_exec);
  }
  // The same bits on the folder to be listed make opening it fail with "permission denied" and not
  // with "not found", which would count as no backups.
  fs::permissions(backups_, fs::perms::owner_all | fs::perms::others_exec);
  // Run without privileges because root is not held back by permission bits. The outcome is put
  // into a string, where a listing that wrongly succeeds would show as a number of sets.
  const std::string listed = testing::run_unprivileged([this] {
    const auto sets = backup_list(app_data_);
    return sets ? fmt::format("{} sets", sets->size()) : sets.error();
  });
  EXPECT_EQ(listed, "read backups dir failed: Permission denied (os error 13)");
}

TEST_F(Backups, ANameGoesIntoTheManifestAndComesBackInTheList) {
  // The blanks at both ends are trimmed; those between the words stay.
  const auto saved = backup_save_all(app_data_, kStamp, five_files(), kManifestText, "  Before the gig  ");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(
      read_text(backups_ / kStamp / "manifest.json"),
      "{\n  \"created_ms\": 1738364399000,\n  \"device\": null,\n  \"slots\": [],\n  \"name\": \"Before the gig\"\n}");
  // A name already there is replaced where it stands; nothing left after trimming keeps the text as given.
  ASSERT_TRUE(backup_save_all(app_data_, "renamed", {}, R"({"name": "old", "slots": []})", "new"));
  // The compact input comes back indented, because the manifest is parsed and written anew to take
  // the name.
  EXPECT_EQ(read_text(backups_ / "renamed" / "manifest.json"), "{\n  \"name\": \"new\",\n  \"slots\": []\n}");
  ASSERT_TRUE(backup_save_all(app_data_, "blank", {}, "not even JSON", " \t"));
  EXPECT_EQ(read_text(backups_ / "blank" / "manifest.json"), "not even JSON");
  // Sets from before names, and names that are no text, list as none.
  make_set("older", 1700000000);
  fs::create_directories(backups_ / "odd");
  write_file(backups_ / "odd" / "manifest.json", R"({"name": 7})");

  // Keyed by folder name because the sets saved just now may share a time, which leaves their
  // order in the list open.
  std::map<std::string, std::optional<std::string>> names;
  const auto sets = backup_list(app_data_);
  for (const BackupInfo& set : sets.value()) names[set.dir_name] = set.name;
  EXPECT_EQ(names, (std::map<std::string, std::optional<std::string>>{{std::string(kStamp), "Before the gig"},
                                                                      {"renamed", "new"},
                                                                      {"blank", std::nullopt},
                                                                      {"older", std::nullopt},
                                                                      {"odd", std::nullopt}}));
}

TEST_F(Backups, ABadNameIsRefusedBeforeAnythingIsWritten) {
  std::string eighty;
  // Each é takes two bytes in UTF-8, so this name is 160 bytes long; a limit on bytes would refuse
  // it.
  for (int i = 0; i < 80; ++i) eighty += "\u00E9";  // counted in characters, not bytes
  const struct {
    std::string manifest, name, error;
  } cases[] = {
      {"{}", eighty + "x", "backup name is too long: 81 characters (at most 80)"},
      {"{}", "Gig\nnight", R"(backup name "Gig\nnight" holds a control character)"},
      {"{}", "Gig\u202E", "backup name \"Gig\u202E\" holds a control character"},
      {"[]", "Gig", "a named backup's manifest must be a JSON object"},
      {"{\"slots\": [", "Gig", "a named backup's manifest must be a JSON object"},
  };
  // U+202E, which reverses the direction of the text, counts as a control character like the line
  // break. The last two cases show that a name needs an object to go into, whether the manifest is
  // another JSON type or broken.
  for (const auto& c : cases) {
    EXPECT_EQ(backup_save_all(app_data_, kStamp, five_files(), c.manifest, c.name).error(), c.error) << c.name;
  }
  EXPECT_FALSE(fs::exists(app_data_));
  // Exactly 80 characters pass. The stamp is still free, as the refused calls never made its
  // folder.
  EXPECT_TRUE(backup_save_all(app_data_, kStamp, five_files(), "{}", eighty));
}

TEST_F(Backups, ListShowsFoldersWithAReadableManifestNewestFirst) {
  make_set("20240101_000000", 1704067200);
  make_set("20250101_000000", 1735689600);
  make_set(".odd name", 1720000000);    // listed, though read and delete refuse its name
  make_set("19691231_000000", -86400);  // before 1970: time 0, last
  fs::create_directories(backups_ / "no_manifest");
  fs::create_directories(backups_ / "bad_text");
  // The byte 0xFF never occurs in UTF-8, so this set is left out although its manifest can be
  // read.
  write_file(backups_ / "bad_text" / "manifest.json", "{\"name\":\"\xFF\"}");
  // Here manifest.json exists but is a folder, so reading it fails and the set is skipped.
  fs::create_directories(backups_ / "folder_manifest" / "manifest.json");
  write_file(backups_ / "loose.vps", std::string(kImageSize, 'l'));
  // A link to a set kept elsewhere is followed, with the time of the folder it points to.
  const fs::path elsewhere = tmp_.path() / "elsewhere";
  fs::create_directories(elsewhere);
  write_file(elsewhere / "manifest.json", "{}");
  // Set after the manifest is written, since that write changes the folder's time.
  set_mtime(elsewhere, 1710000000);
  fs::create_directory_symlink(elsewhere, backups_ / "linked");

  const auto sets = backup_list(app_data_);
  ASSERT_TRUE(sets) << sets.error();
  // The times run 1735689600, 1720000000, 1710000000, 1704067200 and 0. Sorting by name would give
  // another order.
  ASSERT_EQ(listed(),
            (std::vector<std::string>{"20250101_000000", ".odd name", "linked", "20240101_000000", "19691231_000000"}));
  const BackupInfo& newest = sets->front();
  EXPECT_EQ(newest.path, path_text(backups_ / "20250101_000000"));
  EXPECT_EQ(newest.manifest, R"({"set":"20250101_000000"})");
  // The folder's time in seconds, times 1000.
  EXPECT_EQ(newest.modified_ms, 1735689600000u);
  EXPECT_EQ(sets->back().modified_ms, 0u);
}

TEST_F(Backups, ReadGivesThePresetFilesOfASet) {
  const fs::path set = backups_ / kStamp;
  fs::create_directories(set);
  write_file(set / "manifest.json", "{}");
  // Of these four files only two may come back: the 300-byte one has the wrong size, and notes.txt
  // has the right size but the wrong extension. The capitals in SLOT002_B.VPS do not matter, and
  // the name is returned as it stands on disk.
  write_file(set / "slot000_A.vps", std::string(kImageSize, 'a'));
  write_file(set / "slot001_X.vps", std::string(300, 'x'));
  write_file(set / "SLOT002_B.VPS", std::string(kImageSize, 'b'));
  write_file(set / "notes.txt", std::string(kImageSize, 'n'));

  const auto files = backup_read(app_data_, kStamp);
  ASSERT_TRUE(files) << files.error();
  // Compared as a set, because directory order is not fixed.
  std::set<std::string> names;
  for (const auto& f : *files) names.insert(f.file_name);
  EXPECT_EQ(names, (std::set<std::string>{"slot000_A.vps", "SLOT002_B.VPS"}));
  for (const auto& f : *files) EXPECT_EQ(f.vps[0], f.file_name == "slot000_A.vps" ? 'a' : 'b');

  EXPECT_EQ(backup_read(app_data_, "../library").error(), R"(bad dir name: "../library")");
  // This name passes the rule, so the error comes from opening the folder.
  EXPECT_EQ(backup_read(app_data_, "missing").error(),
            "read backup dir failed: No such file or directory (os error 2)");
}

TEST_F(Backups, DeleteRemovesOnlyRealSets) {
  ASSERT_TRUE(backup_save_all(app_data_, kStamp, five_files(), kManifestText));
  fs::create_directories(backups_ / "no_manifest");
  write_file(backups_ / "no_manifest" / "slot000_A.vps", std::string(kImageSize, 'a'));
  fs::create_directories(backups_ / "folder_manifest" / "manifest.json");

  EXPECT_EQ(backup_delete(app_data_, "no_manifest").error(), "not a backup folder (no manifest.json)");
  EXPECT_EQ(backup_delete(app_data_, "folder_manifest").error(), "not a backup folder (no manifest.json)");
  // A set that does not exist gets the same answer as one without a manifest, since the check
  // looks only for that file.
  EXPECT_EQ(backup_delete(app_data_, "missing").error(), "not a backup folder (no manifest.json)");
  EXPECT_EQ(backup_delete(app_data_, "..").error(), R"(bad dir name: "..")");
  EXPECT_EQ(backup_delete(app_data_, "a/../..").error(), R"(bad dir name: "a/../..")");
  // The refused deletions, the two that try to climb out included, left the other folders alone.
  EXPECT_TRUE(fs::exists(backups_ / "no_manifest" / "slot000_A.vps"));

  EXPECT_TRUE(backup_delete(app_data_, kStamp));
  EXPECT_EQ(names_in(backups_), (std::set<std::string>{"no_manifest", "folder_manifest"}));
}

TEST(BackupRecords, EncodeTheirKeysInOrder) {
  // Lists the keys in the order they are stored, which for the ordered JSON type is the order in
  // which to_json wrote them. Comparing two objects would not show so plainly which key is out of
  // place.
  const auto keys = [](const Json& j) {
    std::vector<std::string> out;
    for (const auto& [key, value] : j.items()) out.push_back(key);
    return out;
  };
  // No name is given, so the field keeps its default and must come out as null, not be missing.
  const Json info = BackupInfo{"d", "/b/d", "{}", 5};
  EXPECT_EQ(keys(info), (std::vector<std::string>{"dir_name", "path", "manifest", "modified_ms", "name"}));
  EXPECT_EQ(info.dump(), R"({"dir_name":"d","path":"/b/d","manifest":"{}","modified_ms":5,"name":null})");
  EXPECT_EQ(Json(BackupInfo{"d", "/b/d", "{}", 5, "Gig"})["name"], "Gig");
  BackupFileOut out{"slot000_A.vps", {}};
  // A mark in the last byte shows that the array is encoded to its full length.
  out.vps[255] = 9;
  const Json file = out;
  EXPECT_EQ(keys(file), (std::vector<std::string>{"file_name", "vps"}));
  EXPECT_EQ(file["vps"].size(), kImageSize);
  EXPECT_EQ(file["vps"][255], 9);
}

TEST(BackupRecords, FileInDecodesFromArguments) {
  const auto in = backup_file_in_from_json(Json::parse(R"({"file_name":"slot000_A.vps","vps":[0,1,255]})"));
  ASSERT_TRUE(in) << in.error();
  EXPECT_EQ(in->file_name, "slot000_A.vps");
  // Three bytes are accepted here, because decoding does not check the length; backup_save_all
  // does.
  EXPECT_EQ(in->vps, (std::vector<std::uint8_t>{0, 1, 255}));

  const std::string not_object = "a backup file must be an object with file_name and vps";
  const std::string bad_name = "a backup file's file_name must be a string";
  const std::string bad_vps = "a backup file's vps must be an array of numbers 0–255";
  // `error` is a reference, so the three texts above have to outlive the table.
  const struct {
    const char* json;
    const std::string& error;
  } cases[] = {
      {R"([1,2])", not_object},
      {R"({"vps":[]})", bad_name},
      {R"({"file_name":3,"vps":[]})", bad_name},
      {R"({"file_name":"a"})", bad_vps},
      {R"({"file_name":"a","vps":"AAEC"})", bad_vps},
      {R"({"file_name":"a","vps":[256]})", bad_vps},
      {R"({"file_name":"a","vps":[-1]})", bad_vps},
      {R"({"file_name":"a","vps":[1.5]})", bad_vps},
      {R"({"file_name":"a","vps":["1"]})", bad_vps},
  };
  // The checks run in the order object, file_name, vps, so each case gets the error of the first
  // one it fails. The numbers 256, -1 and 1.5 fail as out of range, negative and not whole.
  for (const auto& c : cases) EXPECT_EQ(backup_file_in_from_json(Json::parse(c.json)).error(), c.error) << c.json;
}

}  // namespace
}  // namespace vorlane::library
