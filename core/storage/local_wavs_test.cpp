/*
 * Runs the listing against real files in a temporary folder, with a real thread pool behind the
 * post callback. Modification times are set by hand, which fixes the sort order and makes files
 * old enough for the cache to trust their versions. Tests of the cache pass in a reader that notes
 * file names, then compare what was read with how many contents the cache holds. The rest check
 * the JSON, the error texts, and the creation and showing of the folders.
 */
#include "core/storage/local_wavs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include "core/asio.hpp"
#include "core/storage/wav_fixture.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::storage {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::set_mtime;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

std::string text_of(const fixture::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

class LocalWavs : public ::testing::Test {
 protected:
  fs::path app_data() const { return folder.path() / "app"; }
  fs::path tables() const { return app_data() / "library/tables"; }

  // The time is set last because writing the file would move it to now. Small values such as 1000
  // lie in 1970, so these files count as settled and their versions can be remembered.
  void put(const std::string& name, const std::string& bytes, std::time_t seconds) {
    fs::create_directories(tables());
    write_file(tables() / name, bytes);
    set_mtime(tables() / name, seconds);
  }

  // A failed listing is reported with its error and then becomes an empty list; callers that index
  // into the result should check its size first.
  std::vector<LocalWavEntry> list(const std::optional<std::string>& method = std::nullopt) {
    auto listed = storage_local_list(app_data(), cache, post, "table", method);
    EXPECT_TRUE(listed) << listed.error();
    return listed.value_or(std::vector<LocalWavEntry>{});
  }

  static std::vector<std::string> names(const std::vector<LocalWavEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.file_name);
    return out;
  }

  TestFolder folder;
  ConversionCache cache;
  // Members are destroyed in reverse order, so the pool joins its threads before the cache and the
  // folder go away.
  boost::asio::thread_pool pool{2};
  PostJob post = [this](std::function<void()> job) { boost::asio::post(pool, std::move(job)); };
};

// 4096 samples make two cycles of 2048, which is the "2×2048" in the notes expected below.
const std::string kLoop = text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 4096)));

// Of the seven entries four remain. The AppleDouble file, the text file and the folder are left
// out; the first two have the newest times, so they would head the list if let through. "new.WAV"
// shows that the extension's case does not matter.
TEST_F(LocalWavs, ListsWavFilesNewestFirst) {
  put("old.wav", kLoop, 1000);
  put("new.WAV", kLoop, 3000);
  put("same_a.wav", kLoop, 2000);
  put("same_b.wav", kLoop, 2000);
  put("._new.wav", kLoop, 4000);
  put("notes.txt", "x", 5000);
  fs::create_directories(tables() / "dir.wav");

  const auto entries = list();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].file_name, "new.WAV");
  EXPECT_EQ(entries[0].modified_ms, 3000000u);
  EXPECT_EQ(entries[3].file_name, "old.wav");
  // Equal times keep the folder's own order, whatever it is.
  std::vector<std::string> folder_order;
  // Directory order is up to the file system, so the expected order is read from the folder
  // instead of being written down.
  for (const auto& e : fs::directory_iterator(tables())) {
    const std::string name = e.path().filename().string();
    if (name.starts_with("same_")) folder_order.push_back(name);
  }
  EXPECT_EQ((std::vector<std::string>{entries[1].file_name, entries[2].file_name}), folder_order);
}

TEST_F(LocalWavs, EntryFieldsAndJson) {
  put("loop.wav", kLoop, 1700000000);
  put("bad.wav", "not a wav", 1600000000);
  put("wrong.wav", text_of(fixture::pcm16_mono_wav(44100, {1, 2, 3})), 1500000000);
  const auto entries = list();
  ASSERT_EQ(names(entries), (std::vector<std::string>{"loop.wav", "bad.wav", "wrong.wav"}));

  // The size is a 44-byte header plus 4096 samples of 2 bytes: 44 + 8192 = 8236.
  EXPECT_EQ(Json(entries[0]).dump(),
            R"({"file_name":"loop.wav","path":")" + (tables() / "loop.wav").string() +
                R"(","size":8236,"modified_ms":1700000000000,"channels":1,"sample_rate":48000,"bits":16,)"
                R"("frames":4096,"importable":true,"note":"wavetable 2×2048 → 64×128","f0":null,"converted":true})");
  // A file that is no WAV is still listed, with zeros for its format and the reason in the note.
  EXPECT_EQ(Json(entries[1]).dump(),
            R"({"file_name":"bad.wav","path":")" + (tables() / "bad.wav").string() +
                R"(","size":9,"modified_ms":1600000000000,"channels":0,"sample_rate":0,"bits":0,"frames":0,)"
                R"("importable":false,"note":"not a RIFF/WAVE file","f0":null,"converted":false})");
  EXPECT_FALSE(entries[2].preview.importable);
  EXPECT_EQ(entries[2].preview.frames, 3u);  // parsed, though it does not convert
  EXPECT_TRUE(entries[2].preview.note.starts_with("length 3: accepts exactly")) << entries[2].preview.note;
}

TEST_F(LocalWavs, MethodAndKindAreChecked) {
  put("loop.wav", kLoop, 1000);
  EXPECT_EQ(list("slice")[0].preview.note, "sliced 4096smp → 64×128");
  // Method names are matched with their case.
  EXPECT_EQ(storage_local_list(app_data(), cache, post, "table", "Slice").error(), "unknown table method 'Slice'");
  // The method is checked for samples as well, not just for tables.
  EXPECT_EQ(storage_local_list(app_data(), cache, post, "sample", "x").error(), "unknown table method 'x'");
  EXPECT_EQ(storage_local_list(app_data(), cache, post, "wavs", std::nullopt).error(), "unknown storage kind: wavs");
  EXPECT_EQ(storage_local_list(Result<fs::path>(fail("HOME not set")), cache, post, "table", std::nullopt).error(),
            "app data dir: HOME not set");
}

TEST_F(LocalWavs, SampleFolderIsCreatedAndListedWithPitch) {
  EXPECT_TRUE(storage_local_list(app_data(), cache, post, "sample", std::nullopt).value().empty());
  EXPECT_TRUE(fs::is_directory(app_data() / "library/samples"));
  // Written directly because put only writes to the tables folder.
  write_file(app_data() / "library/samples/a.wav",
             text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(220, 48000, 9600), "0,9599,220.00")));
  const auto entries = storage_local_list(app_data(), cache, post, "sample", std::nullopt).value();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].preview.f0, 220.0f);
  // The value stays a floating-point number in the JSON, so a whole 220 prints as "220.0", not
  // "220".
  EXPECT_EQ(Json(entries[0])["f0"].dump(), "220.0");
  EXPECT_FALSE(entries[0].preview.converted);
}

// The files the list reads whole, by name, from every thread it reads on.
class ReadCounter {
 public:
  // The returned function holds a pointer to this counter, which must outlive it. The lock is held
  // during the read as well, so files are read one at a time even when several threads list them.
  ReadFileBytes reader() {
    return [this](const fs::path& path, std::uint64_t limit) {
      std::lock_guard lock(mutex_);
      read_.insert(path.filename().string());
      return read_file_bytes(path, limit);
    };
  }
  // The names read since the last call.
  std::set<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(read_, {});
  }

 private:
  std::mutex mutex_;
  std::set<std::string> read_;
};

// As long as kLoop but with another pitch: equal file size, different bytes.
const std::string kOtherLoop = text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(200, 48000, 4096)));

TEST_F(LocalWavs, AnUnchangedFileIsNotReadAgain) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) put(name, kLoop, 1000);
  ReadCounter reads;
  const auto first = storage_local_list(app_data(), cache, post, "table", std::nullopt, reads.reader()).value();
  EXPECT_EQ(reads.take(), (std::set<std::string>{"a.wav", "b.wav", "c.wav"}));
  // All three files had to be read because their versions were new, but their bytes are equal and
  // share one remembered conversion.
  EXPECT_EQ(cache.size(), 1u);  // one content, converted once

  const auto again = storage_local_list(app_data(), cache, post, "table", std::nullopt, reads.reader()).value();
  EXPECT_EQ(reads.take(), std::set<std::string>{});
  ASSERT_EQ(again.size(), first.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(Json(again[i]), Json(first[i])) << i;
  }
  // Another method is another conversion: read and converted again.
  EXPECT_EQ(storage_local_list(app_data(), cache, post, "table", "slice", reads.reader()).value()[0].preview.note,
            "sliced 4096smp → 64×128");
  // The versions were remembered for "auto" only, so none of the three files is recognised for
  // "slice".
  EXPECT_EQ(reads.take().size(), 3u);
}

// Every change must cause a new read, while the number of remembered contents shows whether the
// bytes really differ: 1 when only the time or the permissions changed, 2 when the content did.
TEST_F(LocalWavs, AChangedFileIsReadAgain) {
  const struct {
    const char* what;
    std::function<void()> change;
    std::string note;
    std::size_t conversions;  // remembered contents afterwards
  } cases[] = {
      {"written again, same size", [this] { put("loop.wav", kOtherLoop, 2000); }, "wavetable 2×2048 → 64×128", 2},
      {"touched only", [this] { set_mtime(tables() / "loop.wav", 2000); }, "wavetable 2×2048 → 64×128", 1},
      {"another file renamed onto it, same size and time",
       [this] {
         // Same size and same time as the file it replaces, so those two values alone could not
         // reveal the swap.
         put("other.tmp", kOtherLoop, 1000);
         fs::rename(tables() / "other.tmp", tables() / "loop.wav");
       },
       "wavetable 2×2048 → 64×128", 2},
      {"its permissions changed", [this] { fs::permissions(tables() / "loop.wav", fs::perms::owner_read); },
       "wavetable 2×2048 → 64×128", 1},
      {"written again, same time, longer",
       [this] { put("loop.wav", text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 6144))), 1000); },
       "wavetable 3×2048 → 64×128", 2},
  };
  for (const auto& c : cases) {
    // The folder is removed for each case, since one of them leaves a read-only loop.wav that the
    // next put could not overwrite.
    fs::remove_all(tables());
    // Hides the fixture's cache, so that each case counts its conversions from zero.
    ConversionCache cache;
    put("loop.wav", kLoop, 1000);
    ReadCounter reads;
    const auto before = storage_local_list(app_data(), cache, post, "table", std::nullopt, reads.reader()).value();
    // Discards the names from the first listing; only reads after the change count.
    reads.take();
    c.change();
    const auto after = storage_local_list(app_data(), cache, post, "table", std::nullopt, reads.reader()).value();
    EXPECT_EQ(reads.take(), std::set<std::string>{"loop.wav"}) << c.what;
    ASSERT_EQ(after.size(), 1u) << c.what;
    EXPECT_EQ(after[0].preview.note, c.note) << c.what;
    EXPECT_EQ(after[0].size, fs::file_size(tables() / "loop.wav")) << c.what;
    EXPECT_EQ(cache.size(), c.conversions) << c.what;
    // What the cache answers is what a fresh listing of the file gives.
    ConversionCache fresh;
    // A cache with no history must give the same entry, which would expose a stale preview carried
    // over from before the change.
    EXPECT_EQ(Json(after[0]), Json(storage_local_list(app_data(), fresh, post, "table", std::nullopt).value()[0]))
        << c.what;
  }
}

TEST_F(LocalWavs, AFileWrittenJustNowIsReadAtEveryListingUntilItSettles) {
  fs::create_directories(tables());
  write_file(tables() / "fresh.wav", kLoop);  // its time is now
  ReadCounter reads;
  // Relies on both listings running within a second of the write, while the version is still too
  // new to be remembered.
  for (int listing = 0; listing < 2; ++listing) {
    ASSERT_EQ(storage_local_list(app_data(), cache, post, "table", std::nullopt, reads.reader()).value().size(), 1u);
    EXPECT_EQ(reads.take(), std::set<std::string>{"fresh.wav"}) << listing;
  }
  EXPECT_EQ(cache.size(), 1u);  // read again, but not converted again
}

TEST(ConversionCache, StaysWithinItsCapacity) {
  ConversionCache cache(2);
  const StorageKind table = storage_kind("table").value();
  std::vector<fixture::Bytes> files;
  // Three lengths give three different contents, one more than the cache may hold.
  for (std::size_t n : {2048, 4096, 6144})
    files.push_back(fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, n)));
  for (const auto& f : files) cache.preview(f, table, TableMethod::Auto);
  EXPECT_EQ(cache.size(), 2u);
  // The oldest was forgotten, and comes back right.
  EXPECT_EQ(cache.preview(files[0], table, TableMethod::Auto).note, "wavetable 1×2048 → 64×128");
  // Taking the first content back in pushes out another, so the count stays at the capacity.
  EXPECT_EQ(cache.size(), 2u);
}

TEST_F(LocalWavs, RevealShowsTheKindsFolder) {
  std::vector<fs::path> shown;
  const auto reveal = [&](const fs::path& p) -> Status {
    shown.push_back(p);
    return {};
  };
  EXPECT_EQ(storage_local_reveal(app_data(), reveal, "sample").value(), (app_data() / "library/samples").string());
  EXPECT_EQ(shown, std::vector<fs::path>{app_data() / "library/samples"});
  // Nothing was written beforehand, so the folder exists only because showing it creates it.
  EXPECT_TRUE(fs::is_directory(app_data() / "library/samples"));

  const auto broken = [](const fs::path&) -> Status { return fail("No such file or directory (os error 2)"); };
  EXPECT_EQ(storage_local_reveal(app_data(), broken, "table").error(),
            "open failed: No such file or directory (os error 2)");
  // The kind is checked first, so reveal is not called here.
  EXPECT_EQ(storage_local_reveal(app_data(), reveal, "x").error(), "unknown storage kind: x");
}

TEST_F(LocalWavs, LocalFolderThatCannotBeCreated) {
  // The parent must exist so that a plain file can be put where the tables folder should go;
  // creating that folder then fails.
  fs::create_directories(app_data() / "library");
  write_file(app_data() / "library/tables", "a file in the way");
  EXPECT_EQ(local_wav_dir(app_data(), "table").error(), "create tables dir failed: Not a directory (os error 20)");
}

}  // namespace
}  // namespace vorlane::storage
