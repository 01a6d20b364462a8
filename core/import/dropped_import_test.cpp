/*
 * Drops files on import_dropped and checks both its answers and what ends up on disk. The fixture
 * keeps two temporary folders: one plays the application data folder, the other the place files
 * are dragged from. A typical test writes sources with put, imports them through drop or drop_one,
 * hands the results to expect_stored or expect_refused, and then looks into the library folders.
 * Whole-call failures bypass drop, because it treats them as test failures. Expected notes are
 * partly spelled out and partly taken from the converters and the WAV parser, so those follow
 * their wording.
 */
#include "core/import/dropped_import.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/firmware/image_fixture.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/storage/convert.hpp"
#include "core/storage/wav.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::import {
namespace {

namespace fs = std::filesystem;
using testing::names_in;
using testing::read_text;
using testing::TestFolder;
using testing::write_file;

// Built from the byte range, so the zero bytes in a WAV header do not cut the text short.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A mono 16-bit tone whose wave repeats about every 126 frames (2π / 0.05), whatever the rate. The
// rate only goes to the encoder beside the samples, so a test can ask for 0 Hz and still have
// ordinary audio. The peak of 8000 stays well inside the int16 range.
std::vector<std::uint8_t> sine_wav(size_t frames, std::uint32_t rate) {
  std::vector<std::int16_t> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
  return storage::encode_wav16_mono_icmt(rate, samples, std::nullopt);
}

std::string digest_of(const std::string& bytes) {
  return firmware::sha256_hex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// `library` is initialized from `app`, so `app` must stay declared before it. The fixture does not
// create the library folder; tests that need something in it beforehand make it themselves.
struct DroppedImport : ::testing::Test {
  TestFolder app;
  TestFolder outside;
  fs::path library = app.path() / "library";

  // A failure of the whole call is recorded as a test failure and comes back as an empty list.
  // Tests that index the result therefore assert its size first, or use at(), which throws instead
  // of reading past the end.
  std::vector<DropResult> drop(std::vector<DropItem> items, std::optional<std::string_view> method = std::nullopt) {
    auto results = import_dropped(app.path(), items, method);
    EXPECT_TRUE(results) << results.error();
    return results ? *results : std::vector<DropResult>{};
  }

  // When nothing came back, the default DropResult stands in; its ok is false, so a following
  // expect_stored fails instead of the test crashing.
  DropResult drop_one(const fs::path& path, std::string kind) {
    auto results = drop({{path.string(), std::move(kind)}});
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? DropResult{} : results[0];
  }

  // Sources go outside the library, so importing them has to make a copy. The returned path is
  // what the tests drop.
  fs::path put(const std::string& name, const std::string& bytes) {
    write_file(outside.path() / name, bytes);
    return outside.path() / name;
  }
};

// An empty `saved` compares unequal to any string, so a missing name fails here without being
// dereferenced.
void expect_stored(const DropResult& r, const std::string& saved, const std::string& note) {
  EXPECT_TRUE(r.ok) << r.note;
  EXPECT_EQ(r.saved, saved);
  EXPECT_EQ(r.note, note);
}

// Besides ok being false, no stored name may be given: a refused item must not point at a file.
void expect_refused(const DropResult& r, const std::string& note) {
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.saved, std::nullopt);
  EXPECT_EQ(r.note, note);
}

TEST_F(DroppedImport, PresetsKeepTheirStemAndNeverReplace) {
  const std::string image(256, '\x11');
  const auto source = put("My Sound.vps", image);
  const auto first = drop_one(source, "preset");
  // Comparing the dumped text pins the field names and their order, as well as the empty note, for
  // whoever reads the JSON.
  EXPECT_EQ(Json(first).dump(),
            R"({"file_name":"My Sound.vps","kind":"preset","ok":true,"saved":"My Sound.vps","note":""})");
  // The number goes between stem and extension, and the first file keeps its name.
  expect_stored(drop_one(source, "preset"), "My Sound (1).vps", "");
  EXPECT_EQ(read_text(library / "My Sound (1).vps"), image);

  const auto wrong_size = drop_one(put("x.vps", std::string(300, 'x')), "preset");
  // The raw strings need the delimiter j because the note ends in a parenthesis followed by a
  // quote, which would close a plain raw string early.
  EXPECT_EQ(Json(wrong_size).dump(), R"j({"file_name":"x.vps","kind":"preset","ok":false,"saved":null,)j"
                                     R"j("note":"not a preset (.vps must be exactly 256 bytes, got 300)"})j");
  EXPECT_EQ(names_in(library), (std::set<std::string>{"My Sound.vps", "My Sound (1).vps"}));
}

TEST_F(DroppedImport, FilesAlreadyInTheirFolderAreNotCopiedAgain) {
  fs::create_directories(library / "tables");
  write_file(library / "p.vps", std::string(256, '\0'));
  write_file(library / "tables" / "t.wav", text_of(sine_wav(8192, 48000)));
  // A link from elsewhere into the library is the library's file too; its name is the link target's.
  fs::create_symlink(library / "p.vps", outside.path() / "link.vps");

  // The second and fourth items are the same file under different kinds: "already in the library"
  // is judged against the folder of the item's kind, not the library as a whole.
  const auto results = drop({{(library / "p.vps").string(), "preset"},
                             {(library / "tables" / "t.wav").string(), "table"},
                             {(outside.path() / "link.vps").string(), "preset"},
                             {(library / "tables" / "t.wav").string(), "sample"}});
  ASSERT_EQ(results.size(), 4u);
  expect_refused(results[0], "already in the library");
  expect_refused(results[1], "already in the library");
  EXPECT_EQ(results[2].file_name, "link.vps");
  expect_refused(results[2], "already in the library");
  // A table file dropped as a sample is a new file for the samples folder.
  EXPECT_TRUE(results[3].ok) << results[3].note;
  EXPECT_EQ(results[3].saved, "t.wav");
  // The samples folder is there only because the fourth item was copied; the link added no second
  // preset.
  EXPECT_EQ(names_in(library), (std::set<std::string>{"p.vps", "tables", "samples"}));
  EXPECT_EQ(names_in(library / "tables"), std::set<std::string>{"t.wav"});
}

TEST_F(DroppedImport, ALinkIsStoredUnderItsTargetsName) {
  const auto target = put("Real Name.vps", std::string(256, '\x22'));
  fs::create_symlink(target, outside.path() / "alias.vps");
  // The result reports the name that was dropped, while the stored file takes the name of what the
  // link resolves to.
  const auto r = drop_one(outside.path() / "alias.vps", "preset");
  EXPECT_EQ(r.file_name, "alias.vps");
  expect_stored(r, "Real Name.vps", "");
}

TEST_F(DroppedImport, OneFailingItemNeverStopsTheOthers) {
  fs::create_directory(outside.path() / "folder.vps");
  const auto good = put("good.vps", std::string(256, '\x01'));
  // The good preset comes after three failures, so it is stored only if the loop goes on past
  // them. The "patch" item uses that same good file, which leaves its kind as the only reason to
  // refuse it.
  const auto results = drop({{(outside.path() / "folder.vps").string(), "preset"},
                             {good.string(), "patch"},
                             {(outside.path() / "gone.vps").string(), "preset"},
                             {good.string(), "preset"},
                             {"/", "preset"}});
  ASSERT_EQ(results.size(), 5u);
  expect_refused(results[0], "folders can't be imported");
  expect_refused(results[1], "unknown drop kind: patch");
  EXPECT_EQ(results[1].kind, "patch");
  EXPECT_EQ(results[2].file_name, "gone.vps");
  expect_refused(results[2], "source not found: No such file or directory (os error 2)");
  expect_stored(results[3], "good.vps", "");
  EXPECT_EQ(results[4].file_name, "/");  // no last component: the whole path
  expect_refused(results[4], "folders can't be imported");
}

TEST_F(DroppedImport, UnwritableDestinationsAndUnreadableSources) {
  fs::create_directories(library);
  // A plain file on the folder's path stops the folder from being made even for root, whom
  // permission bits would not stop.
  write_file(library / "samples", "a file where the folder should be");
  const auto wav = put("s.wav", text_of(sine_wav(4000, 22050)));
  const auto r = drop_one(wav, "sample");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.note.starts_with("create dir failed: ")) << r.note;
  // 17 is EEXIST and 20 is ENOTDIR; either is a fair answer for a file in the folder's place.
  EXPECT_TRUE(r.note.ends_with("(os error 17)") || r.note.ends_with("(os error 20)")) << r.note;

  // Root reads files whatever their mode, so the refusal can only be seen as another user.
  if (::geteuid() != 0) {
    const auto locked = put("locked.vps", std::string(256, '\0'));
    fs::permissions(locked, fs::perms::none);
    expect_refused(drop_one(locked, "preset"), "read failed: Permission denied (os error 13)");
  }
}

// A named pipe would hold the worker until something wrote to it: every kind refuses it at once.
TEST_F(DroppedImport, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  // Opening a pipe for reading blocks until a writer opens it, so a missing check would show up
  // here as a hanging test, not as a failed expectation.
  const fs::path pipe = outside.path() / "x.vps";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const char* kind : {"preset", "table", "sample", "firmware"}) {
    expect_refused(drop_one(pipe, kind), "read failed: \"x.vps\" is not a regular file");
  }
  EXPECT_FALSE(fs::exists(library / "x.vps"));
}

// A header's rate of 0 Hz would be stretched over the whole slot once sent to the pedal: not a WAV to keep.
TEST_F(DroppedImport, AWavOfARateNoRecordingHasIsNotStored) {
  const auto zero = put("zero.wav", text_of(sine_wav(4800, 0)));
  for (const char* kind : {"table", "sample"}) {
    expect_refused(drop_one(zero, kind), "not a valid WAV: bad fmt (sample rate = 0 Hz, outside 1000–768000 Hz)");
  }
  EXPECT_FALSE(fs::exists(library / "samples" / "zero.wav"));
}

TEST_F(DroppedImport, WavsAreJudgedByTheirConversionAndStoredUnchanged) {
  // 8192 frames is exactly 64×128 and passes unchanged; 3000 frames does not fit, so the automatic
  // method refuses it.
  const auto table_bytes = sine_wav(8192, 48000);
  const auto odd_bytes = sine_wav(3000, 48000);
  const auto sample_bytes = sine_wav(4000, 22050);
  const auto table = put("wave table.wav", text_of(table_bytes));
  const auto odd = put("odd.WAV", text_of(odd_bytes));
  const auto sample = put("pluck.wav", text_of(sample_bytes));
  const auto text = put("a.wav", "not a wave at all");

  const auto results = drop({{table.string(), "table"},
                             {odd.string(), "table"},
                             {sample.string(), "sample"},
                             {text.string(), "table"},
                             {text.string(), "sample"}});
  ASSERT_EQ(results.size(), 5u);
  expect_stored(results[0], "wave table.wav", "accepted as-is");
  const auto refusal = storage::convert_for_table(odd_bytes, storage::TableMethod::Auto);
  ASSERT_FALSE(refusal);
  // A table that parses as WAV but cannot be converted is still stored, with the refusal as its
  // note. The .WAV extension becomes .wav in the library.
  expect_stored(results[1], "odd.wav", "copied — not importable yet: " + refusal.error());
  EXPECT_TRUE(results[1].note.starts_with("copied — not importable yet: length 3000: ")) << results[1].note;
  const auto converted = storage::convert_for_sample(sample_bytes);
  ASSERT_TRUE(converted) << converted.error();
  expect_stored(results[2], "pluck.wav", converted->note);
  const std::string not_wav = "not a wave at all";
  const auto parse_error = storage::parse_wav(std::vector<std::uint8_t>(not_wav.begin(), not_wav.end()));
  ASSERT_FALSE(parse_error);
  // Bytes that do not parse as WAV are refused outright, with the same text for both kinds.
  expect_refused(results[3], "not a valid WAV: " + parse_error.error());
  expect_refused(results[4], "not a valid WAV: " + parse_error.error());

  EXPECT_EQ(names_in(library / "tables"), (std::set<std::string>{"wave table.wav", "odd.wav"}));
  EXPECT_EQ(names_in(library / "samples"), std::set<std::string>{"pluck.wav"});
  // The conversion only supplies the note: the stored bytes are those of the source.
  EXPECT_EQ(read_text(library / "tables" / "odd.wav"), text_of(odd_bytes));
  EXPECT_EQ(read_text(library / "samples" / "pluck.wav"), text_of(sample_bytes));
}

TEST_F(DroppedImport, TheMethodJudgesTables) {
  const auto odd = put("odd.wav", text_of(sine_wav(3000, 48000)));
  // The same 3000 frames that the automatic method refuses are accepted when sliced.
  expect_stored(drop({{odd.string(), "table"}}, "slice").at(0), "odd.wav", "sliced 3000smp → 64×128");
  // It is not used for samples, but it is checked all the same, before anything else.
  auto failed = import_dropped(app.path(), std::vector<DropItem>{}, "fast");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "unknown table method 'fast'");
  const auto sample = put("s.wav", text_of(sine_wav(4000, 22050)));
  // Method names are case-sensitive. The item is a valid sample, so the missing samples folder
  // shows that the call failed before touching it.
  failed = import_dropped(app.path(), std::vector<DropItem>{{sample.string(), "sample"}}, "Slice");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "unknown table method 'Slice'");
  EXPECT_FALSE(fs::exists(library / "samples"));
}

TEST_F(DroppedImport, WholeCallFailuresAndTheEmptyList) {
  const Result<fs::path> no_app_data = fail("no such folder");
  EXPECT_EQ(import_dropped(no_app_data, std::vector<DropItem>{}, std::nullopt).error(), "app data dir: no such folder");
  EXPECT_FALSE(fs::exists(library));
  // Even an empty list makes the library folder, whereas the failed call above left nothing
  // behind.
  EXPECT_TRUE(drop({}).empty());
  EXPECT_TRUE(fs::is_directory(library));
}

TEST_F(DroppedImport, FirmwareIsStoredFirstWithItsSidecar) {
  const std::string image = firmware::fixture::firmware_image(65536);
  const auto fw = put("fw.bin", image);
  // Sidecars are found under two names, the image name plus .sha256 or the stem plus .sha256, and
  // may hold a digest with a file name or a bare digest. Both are stored as the image name plus
  // .sha256.
  put("fw.bin.sha256", digest_of(image) + "  fw.bin\n");
  const auto plain = put("plain.bin", image);
  const auto other_form = put("g.bin", image);
  put("g.sha256", digest_of(image));
  const auto wrong = put("wrong.bin", image);
  // An uppercase digest that cannot match; the note shows its first eight digits in lowercase.
  put("wrong.bin.sha256", std::string(64, 'F'));
  // Built from a character list because a leading zero byte would end a string literal at once.
  const auto junk = put("junk.bin", std::string{'\x00', '\x11', '\x22', '\x33'} + " and more");

  const auto results = drop({{fw.string(), "firmware"},
                             {plain.string(), "firmware"},
                             {other_form.string(), "firmware"},
                             {wrong.string(), "firmware"},
                             {junk.string(), "firmware"},
                             {fw.string(), "firmware"}});
  ASSERT_EQ(results.size(), 6u);
  expect_stored(results[0], "fw.bin", "firmware update image (64 KB), sha256 OK ✓, sha256 sidecar copied");
  expect_stored(results[1], "plain.bin", "firmware update image (64 KB)");
  expect_stored(results[2], "g.bin", "firmware update image (64 KB), sha256 OK ✓, sha256 sidecar copied");
  // A mismatch, like the bad magic below, does not refuse the image: it is stored, and the note
  // carries the warning.
  expect_stored(results[3], "wrong.bin",
                "copied — sha256 mismatch (sidecar ffffffff… ≠ file " + digest_of(image).substr(0, 8) +
                    "…), sha256 sidecar copied");
  expect_stored(results[4], "junk.bin", "copied — invalid: bad magic (00 11 22 33 ≠ 87 77 EF FC)");
  // The repeated image gets a number, and its sidecar is renamed along with it so the pair stays
  // together; the sidecar's text still says fw.bin, since it is copied unchanged.
  expect_stored(results[5], "fw (1).bin", "firmware update image (64 KB), sha256 OK ✓, sha256 sidecar copied");

  const fs::path folder = library / "firmware";
  EXPECT_EQ(names_in(folder),
            (std::set<std::string>{"fw.bin", "fw.bin.sha256", "plain.bin", "g.bin", "g.bin.sha256", "wrong.bin",
                                   "wrong.bin.sha256", "junk.bin", "fw (1).bin", "fw (1).bin.sha256"}));
  EXPECT_EQ(read_text(folder / "fw (1).bin"), image);
  EXPECT_EQ(read_text(folder / "fw (1).bin.sha256"), digest_of(image) + "  fw.bin\n");
  EXPECT_EQ(read_text(folder / "g.bin.sha256"), digest_of(image));
  // Dropped again from the firmware folder itself: nothing to do.
  expect_refused(drop_one(folder / "fw.bin", "firmware"), "already in the library");
}

TEST_F(DroppedImport, ASidecarThatCannotBeWrittenFailsTheItemButTheImageStays) {
  const std::string image = firmware::fixture::firmware_image(65536);
  const auto fw = put("fw.bin", image);
  put("fw.bin.sha256", digest_of(image));
  // A folder on the sidecar's path makes the write fail for root too. The image is written before
  // its sidecar, so it is already in place by then, yet the item reports no saved name.
  fs::create_directories(library / "firmware" / "fw.bin.sha256");  // in the way of the copy
  const auto r = drop_one(fw, "firmware");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.saved, std::nullopt);
  EXPECT_TRUE(r.note.starts_with("write sidecar failed: ")) << r.note;
  EXPECT_EQ(read_text(library / "firmware" / "fw.bin"), image);
}

}  // namespace
}  // namespace vorlane::import
