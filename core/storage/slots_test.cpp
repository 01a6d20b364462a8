/*
 * Exercises slot lookup, listing, import, export and delete against real folders and files. The
 * fixture lays out a drive folder and an app data folder inside one test folder; the tests add
 * slot folders and library files, call a storage function, then compare its result or error text
 * and the files left behind. Imports also report progress to a sink, whose events show whether
 * writing began and in which phases. Two tests run imports in parallel threads, giving each thread
 * its own drive and sinks so that the imports meet in the file system.
 */
#include "core/storage/slots.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>

#include "core/storage/convert.hpp"
#include "core/storage/local_wavs.hpp"
#include "core/storage/test_drive.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wav_fixture.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::storage {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::names_in;
using vorlane::testing::read_text;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

std::string text_of(const fixture::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A valid table file: 8192 frames of 16-bit mono.
std::string table_wav() { return text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(187.5, 48000, 8192))); }

// A drive folder laid out as the pedal formats it (in mixed case, as a user may find it), and an app data folder.
class Slots : public ::testing::Test {
 protected:
  // Slot folders and the library are left to each test, so a slot that a test does not create
  // counts as missing.
  void SetUp() override {
    fs::create_directories(drive_root() / "Table");
    fs::create_directories(drive_root() / "sample");
    fs::create_directories(app_data());
  }

  fs::path drive_root() const { return folder.path() / "drive"; }
  fs::path app_data() const { return folder.path() / "app"; }
  fs::path library() const { return app_data() / "library"; }

  // Creating a folder that already exists is not an error, so a test may name the same slot once
  // for each file it puts there. The spelling is kept as given, which lets tests choose the case.
  fs::path slot(const std::string& relative) {
    fs::create_directories(drive_root() / relative);
    return drive_root() / relative;
  }

  fs::path library_file(const std::string& name, const std::string& bytes) {
    fs::create_directories(library() / "tables");
    write_file(library() / "tables" / name, bytes);
    return library() / "tables" / name;
  }

  // Passes no table method. The defaults aim at table slot 4, which is why many tests look for
  // their results in TABLE4.
  Result<std::string> import(const fs::path& source, std::uint8_t slot = 4, std::string kind = "table") {
    return storage_import_wav(app_data(), drive, sink, kind, slot, source.string(), std::nullopt);
  }

  TestFolder folder;
  // Members are built in declaration order and drive_root() reads folder, so folder has to stay
  // above drive.
  testing::FolderDrive drive{drive_root()};
  vorlane::testing::RecordingSink sink;
};

// A slot folder is found whatever its case, so table3 serves slot 3, and a missing one gives an
// empty value rather than an error. The kind's name has to match exactly: "Table" is refused.
TEST_F(Slots, SlotFolderLookup) {
  slot("Table/table3");
  EXPECT_EQ(storage_slot_dir(drive, "table", 3).value(), drive_root() / "Table/table3");
  EXPECT_EQ(storage_slot_dir(drive, "table", 4).value(), std::nullopt);

  testing::FolderDrive absent(std::nullopt);
  const std::pair<Result<std::optional<fs::path>>, std::string> errors[] = {
      {storage_slot_dir(drive, "table", 0), "slot must be 1-10, got 0"},
      {storage_slot_dir(drive, "table", 11), "slot must be 1-10, got 11"},
      {storage_slot_dir(drive, "Table", 1), "unknown storage kind: Table"},
      {storage_slot_dir(absent, "table", 1), "VORLANE drive is not mounted"},
  };
  for (const auto& [result, text] : errors) EXPECT_EQ(result.error(), text);
}

TEST_F(Slots, MissingKindFolderFailsOnlyThatKind) {
  // fs::remove takes away a folder only while it is empty, which holds here because nothing was
  // put into sample.
  fs::remove(drive_root() / "sample");
  EXPECT_EQ(storage_slots(drive, "sample").error(),
            "no SAMPLE folder in " + drive_root().string() + " (drive not formatted by the pedal?)");
  EXPECT_TRUE(storage_slots(drive, "table"));
  EXPECT_EQ(storage_slots(drive, "tables").error(), "unknown storage kind: tables");
}

TEST_F(Slots, ListSlotWavs) {
  const fs::path dir = slot("Table/TABLE1");
  // A name counts when it has a wav extension in any case. A leading dot starts no extension, so
  // .wav has none, just like wav, and c.wav.bak ends in .bak. ._d.wav does have one and is listed;
  // it is storage_slots that later moves such names to the extra files.
  for (const char* name : {"B.wav", "a.wav", "x.WAV", "notes.txt", ".wav", "wav", "c.wav.bak", "._d.wav"}) {
    write_file(dir / name, "x");
  }
  // A folder and a dangling link are left out despite their names, while a link to a regular file
  // is listed: what counts is what the link leads to.
  fs::create_directories(dir / "y.wav");
  fs::create_symlink(dir / "a.wav", dir / "link.wav");
  fs::create_symlink(dir / "gone", dir / "dangling.wav");
  std::vector<std::string> names;
  const auto listed = list_slot_wavs(dir);
  ASSERT_TRUE(listed) << listed.error();
  for (const auto& p : *listed) names.push_back(p.filename().string());
  // The order is by byte value: '.' is 0x2E, 'B' is 0x42 and 'a' is 0x61.
  EXPECT_EQ(names, (std::vector<std::string>{"._d.wav", "B.wav", "a.wav", "link.wav", "x.WAV"}));
  EXPECT_EQ(list_slot_wavs(dir / "missing").error(), "read dir failed: No such file or directory (os error 2)");
}

// The slots cover, in turn, a valid file beside an AppleDouble, an AppleDouble alone, two
// candidates of which the first is unreadable, a readable file of the wrong length, and an empty
// folder. Slots 6 to 10 have no folder at all.
TEST_F(Slots, WhatEachSlotHolds) {
  write_file(slot("Table/TABLE1") / "._a.wav", "apple");
  write_file(slot("Table/TABLE1") / "b.wav", table_wav());
  write_file(slot("Table/TABLE2") / "._a.wav", "apple");
  write_file(slot("Table/TABLE3") / "a.wav", table_wav());
  write_file(slot("Table/TABLE3") / "B.wav", "not a wav");
  write_file(slot("Table/TABLE4") / "short.wav", text_of(fixture::pcm16_mono_wav(48000, {1, 2, 3})));
  slot("Table/TABLE5");

  const auto slots = storage_slots(drive, "table").value();
  // Ten entries come back in slot order although only five folders exist, so index i holds slot i
  // + 1.
  ASSERT_EQ(slots.size(), 10u);
  for (std::uint8_t i = 0; i < 10; ++i) EXPECT_EQ(slots[i].slot, i + 1);

  ASSERT_TRUE(slots[0].wav);
  EXPECT_EQ(slots[0].wav->file_name, "b.wav");
  EXPECT_TRUE(slots[0].wav->valid);
  // ._a.wav sorts before b.wav and still is not picked as the slot's file; it is only reported as
  // an extra.
  EXPECT_EQ(slots[0].extra_files, (std::vector<std::string>{"._a.wav"}));

  EXPECT_FALSE(slots[1].wav);
  EXPECT_EQ(slots[1].extra_files, (std::vector<std::string>{"._a.wav"}));

  ASSERT_TRUE(slots[2].wav);
  EXPECT_EQ(slots[2].wav->file_name, "B.wav");  // capitals sort first
  // The first name wins even when that file cannot be read: the valid a.wav is not preferred and
  // ends up among the extras.
  EXPECT_FALSE(slots[2].wav->valid);
  EXPECT_EQ(slots[2].wav->detail, "unreadable: not a RIFF/WAVE file");
  EXPECT_EQ(slots[2].wav->size, 9u);
  EXPECT_EQ(slots[2].extra_files, (std::vector<std::string>{"a.wav"}));

  ASSERT_TRUE(slots[3].wav);
  EXPECT_FALSE(slots[3].wav->valid);
  EXPECT_EQ(slots[3].wav->detail, "length 3 (must be 8192 or 16384)");

  EXPECT_FALSE(slots[4].wav);
  EXPECT_TRUE(slots[4].extra_files.empty());
  EXPECT_FALSE(slots[9].wav);

  // The size is a 44-byte header plus 8192 frames of 2 bytes, 16428 in all, and 64 × 128 = 8192
  // explains the detail. The dump is compared as text, so the order of the keys matters too.
  EXPECT_EQ(Json(slots[0]).dump(),
            R"({"kind":"table","slot":1,"wav":{"file_name":"b.wav","size":16428,"channels":1,"sample_rate":48000,)"
            R"("bits":16,"frames":8192,"icmt":null,"valid":true,"detail":"64×128"},"extra_files":["._a.wav"]})");
  EXPECT_EQ(Json(slots[4]).dump(), R"({"kind":"table","slot":5,"wav":null,"extra_files":[]})");
}

// The 4799 in the comment is the last index of 4800 frames, and the comment's third field comes
// back in the detail as f0.
TEST_F(Slots, SampleSlotShowsItsComment) {
  write_file(slot("sample/Sample10") / "s.wav",
             text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(440, 48000, 4800), "0,4799,440.00")));
  const auto slots = storage_slots(drive, "sample").value();
  ASSERT_TRUE(slots[9].wav);
  EXPECT_EQ(slots[9].wav->icmt, "0,4799,440.00");
  EXPECT_TRUE(slots[9].wav->valid);
  EXPECT_EQ(slots[9].wav->detail, "imported (f0 440.00Hz)");
}

// The source's 4096 frames are taken as 2 × 2048 and converted to 64 × 128, so the placed file
// must parse to 8192 frames. Slot 4 has no folder yet; the import makes one in capitals inside the
// existing Table folder.
TEST_F(Slots, ImportCreatesTheSlotFolderAndPlacesTheConvertedFile) {
  const fs::path source =
      library_file("loop.wav", text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 4096))));
  EXPECT_EQ(import(source).value(), "loop.wav — wavetable 2×2048 → 64×128");
  const fs::path placed = drive_root() / "Table/TABLE4/loop.wav";
  const std::string bytes = read_text(placed);
  const auto info = parse_wav(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->frames, 8192u);
  EXPECT_EQ(sink.count("storage://progress"), 2u * 2u);  // one piece: start and end of each phase
}

// The import has to reuse the folder spelled table4 instead of making a TABLE4 beside it. Files
// with a wav extension in any case go, and so do names starting with "._", wav or not; keep.txt is
// neither and stays.
TEST_F(Slots, ImportReplacesTheSlotsFilesAndClearsAppleDoubles) {
  const fs::path dir = slot("Table/table4");
  for (const char* name : {"old.wav", "._old.wav", "Other.WAV", "._junk", "keep.txt"}) write_file(dir / name, "x");
  const fs::path source = library_file("new.wav", table_wav());
  EXPECT_EQ(import(source).value(), "new.wav — accepted as-is");
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"new.wav", "keep.txt"}));
  // A source that already fits is placed byte for byte, without being encoded again.
  EXPECT_EQ(read_text(dir / "new.wav"), table_wav());
}

// Spaces and parentheses each become "_", a stem is cut to 40 characters and the extension is
// always written as .wav. The two-byte "é" gives a single "_", so replacement goes by character
// and not by byte. In "..wav" the stem is ".", which becomes "_".
TEST_F(Slots, ImportNamesThePlacedFileSafely) {
  const std::string long_stem(45, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"my loop (1).wav", "my_loop__1_.wav"},
      {long_stem + ".wav", std::string(40, 'x') + ".wav"},
      {"\u00e9t\u00e9.WAV", "_t_.wav"},
      {"..wav", "_.wav"},
      {"noext", "noext.wav"},
  };
  for (const auto& [name, placed] : cases) {
    const fs::path source = library_file(name, table_wav());
    EXPECT_EQ(import(source).value(), placed + " — accepted as-is") << name;
    // Exactly one name may remain, so each import must also have removed the file placed by the
    // round before it.
    EXPECT_EQ(names_in(drive_root() / "Table/TABLE4"), std::set<std::string>{placed}) << name;
  }
}

TEST_F(Slots, ImportAcceptsOnlyFilesInsideTheLibrary) {
  const fs::path outside = folder.path() / "outside.wav";
  write_file(outside, table_wav());
  fs::create_directories(library() / "tables");
  fs::create_symlink(outside, library() / "tables/link.wav");
  fs::create_directory_symlink(folder.path(), library() / "tables/up");
  // A folder whose name only starts like the library's is outside it too.
  fs::create_directories(app_data() / "library2");
  write_file(app_data() / "library2/x.wav", table_wav());

  // These reach outside directly, through a file link, through a folder link and through "..". The
  // last one begins with the library's own path as text, so links and ".." have to be resolved,
  // and whole path components compared, before the import can decide.
  for (const fs::path& source :
       {outside, library() / "tables/link.wav", library() / "tables/up/outside.wav", library() / "../library2/x.wav"}) {
    EXPECT_EQ(import(source).error(), "file must be inside the library folder") << source;
  }
  EXPECT_EQ(import(library() / "tables/missing.wav").error(),
            "source not found: No such file or directory (os error 2)");
  // A link that stays inside the library is fine.
  const fs::path inside = library_file("in.wav", table_wav());
  fs::create_symlink(inside, library() / "alias.wav");
  EXPECT_TRUE(import(library() / "alias.wav"));
  EXPECT_FALSE(fs::exists(drive_root() / "Table/TABLE4/outside.wav"));
}

// Each call has one thing wrong and must fail before the slot is touched: at the end old.wav is
// still alone in its folder and no progress event was sent.
TEST_F(Slots, ImportErrorsLeaveTheDriveUntouched) {
  const fs::path dir = slot("Table/TABLE4");
  write_file(dir / "old.wav", "x");
  const fs::path good = library_file("good.wav", table_wav());
  const fs::path bad = library_file("bad.wav", "not a wav");
  EXPECT_EQ(storage_import_wav(app_data(), drive, sink, "table", 4, good.string(), "Pitch").error(),
            "unknown table method 'Pitch'");
  EXPECT_EQ(import(bad).error(), "not a RIFF/WAVE file");
  EXPECT_EQ(import(good, 4, "tables").error(), "unknown storage kind: tables");
  EXPECT_EQ(import(good, 11).error(), "slot must be 1-10, got 11");
  // The app data folder is handed over as a Result, so a failure to find it travels into the
  // import, which puts its own prefix before the text.
  EXPECT_EQ(
      storage_import_wav(Result<fs::path>(fail("HOME not set")), drive, sink, "table", 4, good.string(), std::nullopt)
          .error(),
      "library dir: app data dir: HOME not set");
  testing::FolderDrive absent(std::nullopt);
  EXPECT_EQ(storage_import_wav(app_data(), absent, sink, "table", 4, good.string(), std::nullopt).error(),
            "VORLANE drive is not mounted");
  EXPECT_EQ(names_in(dir), std::set<std::string>{"old.wav"});
  EXPECT_EQ(sink.count("storage://progress"), 0u);
}

// Copies live under the app data folder, in a subfolder named like the slot's. The second import
// clears out first.wav there and keeps new.wav, the file it has just pushed out of the slot.
TEST_F(Slots, ImportKeepsACopyOfEachReplacedFileTheNewestOnly) {
  const fs::path dir = slot("Table/TABLE4");
  write_file(dir / "first.wav", "first bytes");
  write_file(dir / "._first.wav", "apple");
  const fs::path source = library_file("new.wav", table_wav());
  ASSERT_TRUE(import(source));
  const fs::path kept = app_data() / "replaced slot files/TABLE4";
  EXPECT_EQ(names_in(kept), std::set<std::string>{"first.wav"});  // the Finder's leftover is not kept
  EXPECT_EQ(read_text(kept / "first.wav"), "first bytes");

  ASSERT_TRUE(import(library_file("newer.wav", table_wav())));
  EXPECT_EQ(names_in(kept), std::set<std::string>{"new.wav"});
  EXPECT_EQ(read_text(kept / "new.wav"), table_wav());
  EXPECT_EQ(names_in(dir), std::set<std::string>{"newer.wav"});
}

// A slot file that cannot be copied stays where it is, and nothing is written.
TEST_F(Slots, ImportLeavesAFileItCannotCopy) {
  const fs::path dir = slot("Table/TABLE4");
  write_file(dir / "huge.wav", "");
  // 3 × 2^30 = 3221225472 bytes, above the limit of 2 GiB, or 2147483648. The shift needs the
  // 64-bit type because the result does not fit an int.
  fs::resize_file(dir / "huge.wav", std::uint64_t{3} << 30);  // sparse
  const fs::path source = library_file("new.wav", table_wav());
  EXPECT_EQ(import(source).error(),
            "could not keep a copy of huge.wav before replacing it: too large (3221225472 bytes; at most 2 GiB)");
  EXPECT_EQ(names_in(dir), std::set<std::string>{"huge.wav"});
  // With the oversized file gone, the next attempt gets past the size limit and meets the second
  // obstacle, a copy folder that cannot be made.
  fs::remove(dir / "huge.wav");

  write_file(dir / "old.wav", "old");
  // remove_all succeeds whether or not the attempt above created the folder. An ordinary file then
  // takes its name, so nothing can be created beneath it, which is error 20.
  fs::remove_all(app_data() / "replaced slot files");
  write_file(app_data() / "replaced slot files", "a file in the way");
  EXPECT_EQ(import(source).error(),
            "could not keep a copy of old.wav before replacing it: Not a directory (os error 20)");
  EXPECT_EQ(names_in(dir), std::set<std::string>{"old.wav"});
  // Copies are made before writing starts, so neither failed attempt may have sent any progress.
  EXPECT_EQ(sink.count("storage://progress"), 0u);
}

// Several programs placing the same file into the same slots of one drive at once, as three app windows on one
// pedal (or three test runs on one virtual drive) would: each import writes its file once, reports one write and
// one read-back, and every slot ends up holding the converted file, whole.
TEST_F(Slots, ConcurrentImportsIntoTheSameSlotsEachWriteOnce) {
  // 8192 frames of stereo float: converted, not taken as they are.
  std::vector<float> frames(2 * 8192);
  for (std::size_t i = 0; i < frames.size(); ++i) frames[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  const auto source_bytes = fixture::float32_wav(2, 44100, frames);
  const fs::path source = library_file("wave.wav", text_of(source_bytes));
  // The expected bytes come from the converter called with Auto; the imports below name no method
  // and must arrive at the same file.
  const auto converted = convert_for_table(source_bytes, TableMethod::Auto).value().wav;
  const std::string total = std::to_string(converted.size());
  // An import that wrote twice, or stopped before reading back, would give a different list.
  const std::vector<std::string> once = {"write 0", "write " + total, "verify 0", "verify " + total};
  // The folders exist beforehand, so the imports overlap on the files in them and not on creating
  // the folders.
  for (int s = 1; s <= 10; ++s) slot("Table/TABLE" + std::to_string(s));

  std::mutex mutex;
  std::vector<std::string> odd;
  // Plays one program, with its own drive and a fresh sink per import. Three of them run 2 rounds
  // over 10 slots, 60 imports in all. Problems are collected in odd, under the mutex, and checked
  // on the main thread.
  const auto program = [&] {
    testing::FolderDrive own_drive{drive_root()};
    for (int round = 0; round < 2; ++round) {
      for (std::uint8_t s = 1; s <= 10; ++s) {
        vorlane::testing::RecordingSink own_sink;
        const auto placed =
            storage_import_wav(app_data(), own_drive, own_sink, "table", s, source.string(), std::nullopt);
        std::vector<std::string> progress;
        for (const auto& e : own_sink.events()) {
          progress.push_back(fmt::format("{} {}", e.payload["phase"].get<std::string>(), e.payload["done"].dump()));
        }
        if (!placed || progress != once) {
          std::lock_guard lock(mutex);
          odd.push_back(
              fmt::format("slot {}: {} [{}]", s, placed ? *placed : placed.error(), fmt::join(progress, ", ")));
        }
      }
    }
  };
  {
    // The jthreads join when this scope ends, so odd and the slot folders are read only after the
    // last import has returned.
    std::vector<std::jthread> programs;
    for (int p = 0; p < 3; ++p) programs.emplace_back(program);
  }
  EXPECT_EQ(odd, std::vector<std::string>{});
  for (int s = 1; s <= 10; ++s) {
    const fs::path dir = drive_root() / ("Table/TABLE" + std::to_string(s));
    // A single name also shows that the overlapping imports left no other file behind in the slot.
    EXPECT_EQ(names_in(dir), std::set<std::string>{"wave.wav"}) << s;
    EXPECT_EQ(read_text(dir / "wave.wav"), text_of(converted)) << s;
  }
}

// One program's progress reports, which can hold that program at one of them while another one acts.
class PausingSink final : public EventSink {
 public:
  PausingSink(std::string at, std::function<void()> pause) : at_(std::move(at)), pause_(std::move(pause)) {}

  // The step is recorded before the pause, so steps already includes it while the program is held.
  // pause_ runs inside emit, which keeps the caller blocked until it returns. Other events are
  // dropped first, since their payloads need not have a phase or done field.
  void emit(std::string_view name, Json payload) override {
    if (name != "storage://progress") return;
    steps.push_back(fmt::format("{} {}", payload["phase"].get<std::string>(), payload["done"].dump()));
    if (steps.back() == at_) pause_();
  }

  std::vector<std::string> steps;

 private:
  std::string at_;
  std::function<void()> pause_;
};

// The overlap above, made certain: a second program starts placing the same file into the same slot just as the
// first has written all of its own and is about to read it back, and the first reads back while the second has only
// opened its file. Writing both under the slot file's own name, each read back the other's emptied file and
// deleted it: both imports failed, one after "write 0, write N" alone.
TEST_F(Slots, AnImportStartingWhileAnotherReadsBackBreaksNeither) {
  const fs::path source = library_file("wave.wav", table_wav());
  const fs::path dir = slot("Table/TABLE4");
  const std::string total = std::to_string(table_wav().size());
  // Each program also signals when it ends, so that one failing early cannot leave the other waiting.
  std::counting_semaphore<2> first_written{0}, second_opened{0};
  // Released once, when the first program ends. The other two can be released twice, at the pause
  // and again at the end, hence their maximum of 2.
  std::binary_semaphore first_done{0};
  // Holds the first import at "write 16428", its last write report, lets the second one start and
  // waits until that one has opened its file.
  PausingSink first_sink("write " + total, [&] {
    first_written.release();
    second_opened.acquire();
  });
  // At "write 0" the second import has written nothing yet, and it stays there until the first has
  // read back and ended.
  PausingSink second_sink("write 0", [&] {
    second_opened.release();
    first_done.acquire();
  });
  const auto program = [&](PausingSink& own_sink) {
    testing::FolderDrive own_drive{drive_root()};
    return storage_import_wav(app_data(), own_drive, own_sink, "table", 4, source.string(), std::nullopt);
  };
  // The placeholder error would show up in the checks below if a thread never assigned its result.
  Result<std::string> first = fail("not run");
  Result<std::string> second = fail("not run");
  {
    // Both threads are joined at the end of the enclosing scope, so the results and the recorded
    // steps need no lock afterwards.
    const std::jthread first_program([&] {
      first = program(first_sink);
      // This matters when the first import fails before its last write: its pause never ran, and
      // the second program would otherwise wait forever.
      first_written.release();
      first_done.release();
    });
    const std::jthread second_program([&] {
      first_written.acquire();
      second = program(second_sink);
      second_opened.release();
    });
  }
  EXPECT_TRUE(first) << first.error();
  EXPECT_TRUE(second) << second.error();
  const std::vector<std::string> once = {"write 0", "write " + total, "verify 0", "verify " + total};
  EXPECT_EQ(first_sink.steps, once);
  EXPECT_EQ(second_sink.steps, once);
  // Both imports end under the same name, so one file remains and no working file of either
  // program is left.
  EXPECT_EQ(names_in(dir), std::set<std::string>{"wave.wav"});
  EXPECT_EQ(read_text(dir / "wave.wav"), table_wav());
}

// The new slot folder is named SAMPLE2 in capitals, while the existing sample folder keeps its
// lower case. The comment's 9599 is the last index of the 9600 frames.
TEST_F(Slots, ImportIntoASampleSlot) {
  fs::create_directories(library() / "samples");
  write_file(library() / "samples/tone.wav",
             text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(220, 48000, 9600), "0,9599,220.00")));
  const auto placed =
      storage_import_wav(app_data(), drive, sink, "sample", 2, (library() / "samples/tone.wav").string(), std::nullopt);
  EXPECT_EQ(placed.value(), "tone.wav — ready (has pitch metadata)");
  EXPECT_TRUE(fs::exists(drive_root() / "sample/SAMPLE2/tone.wav"));
}

// The library's own x.wav must survive, so the copy gets the first free numbered name, "x
// (1).wav". The AppleDouble beside the slot's file is passed over although it sorts first.
TEST_F(Slots, ExportCopiesTheSlotFileUnderAFreeName) {
  write_file(slot("Table/TABLE2") / "._x.wav", "apple");
  write_file(slot("Table/TABLE2") / "x.wav", "slot bytes");
  fs::create_directories(library() / "tables");
  write_file(library() / "tables/x.wav", "mine");

  const auto exported = storage_export_slot(app_data(), drive, "table", 2);
  EXPECT_EQ(exported.value(), (library() / "tables/x (1).wav").string());
  EXPECT_EQ(read_text(library() / "tables/x (1).wav"), "slot bytes");
  EXPECT_EQ(read_text(library() / "tables/x.wav"), "mine");

  write_file(slot("Table/TABLE3") / "._only.wav", "apple");
  // An AppleDouble alone does not count as a slot file, and a missing folder has an error text of
  // its own.
  EXPECT_EQ(storage_export_slot(app_data(), drive, "table", 3).error(), "no .wav in slot 3");
  EXPECT_EQ(storage_export_slot(app_data(), drive, "table", 5).error(), "slot 5 folder is missing");
  EXPECT_EQ(storage_export_slot(app_data(), drive, "table", 0).error(), "slot must be 1-10, got 0");
}

// The result names the wav files that were removed, in name order. ._c is deleted as well but not
// reported, because it has no wav extension.
TEST_F(Slots, DeleteRemovesEveryWavAndTheAppleDoubles) {
  const fs::path dir = slot("Table/TABLE1");
  for (const char* name : {"._a.wav", "b.wav", "._c", "notes.txt"}) write_file(dir / name, "x");
  EXPECT_EQ(storage_delete_slot(drive, "table", 1).value(), (std::vector<std::string>{"._a.wav", "b.wav"}));
  EXPECT_EQ(names_in(dir), std::set<std::string>{"notes.txt"});

  // Deleting is repeatable: an empty or missing slot succeeds with an empty list, and the missing
  // folder is not created along the way.
  EXPECT_EQ(storage_delete_slot(drive, "table", 1).value(), std::vector<std::string>{});  // empty
  EXPECT_EQ(storage_delete_slot(drive, "table", 7).value(), std::vector<std::string>{});  // missing
  EXPECT_FALSE(fs::exists(drive_root() / "Table/TABLE7"));
  EXPECT_EQ(storage_delete_slot(drive, "sample", 11).error(), "slot must be 1-10, got 11");
}

}  // namespace
}  // namespace vorlane::storage
