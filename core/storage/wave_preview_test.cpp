/*
 * Builds small WAV files in a temporary folder, asks for previews of them and checks the note,
 * rate, pitch, values or error that comes back. The fixture keeps two trees apart: the library
 * under app/library, read through storage_local_preview, and the drive under drive, read through
 * storage_slot_preview. A test writes its files before it asks, since SetUp leaves only empty
 * TABLE and SAMPLE folders.
 */
#include "core/storage/wave_preview.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/storage/test_drive.hpp"
#include "core/storage/wav_fixture.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::storage {
namespace {

namespace fs = std::filesystem;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

std::string text_of(const fixture::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// The frequency of a steady tone, by counting rising zero crossings past the decimation filter's run-in.
double crossings_hz(const std::vector<std::int16_t>& values, std::uint32_t rate) {
  constexpr std::size_t kRunIn = 100;
  std::size_t rising = 0;
  // A zero counts as below the axis, so a wave that lands exactly on 0 before rising is still
  // counted once.
  for (std::size_t i = kRunIn + 1; i < values.size(); ++i) rising += values[i - 1] <= 0 && values[i] > 0;
  // Needs more than kRunIn values, or the unsigned difference is zero or wraps. For 24000 values
  // at 24000 Hz, 438 crossings in the remaining 23900 give 439.8 Hz; one crossing more or less
  // moves that by about 1 Hz.
  return static_cast<double>(rising) * rate / static_cast<double>(values.size() - kRunIn);
}

class WavePreviews : public ::testing::Test {
 protected:
  // The numbered slot folders are left out on purpose of the refusal cases: slot_file makes the
  // ones a test needs, and the others stay missing.
  void SetUp() override {
    fs::create_directories(folder.path() / "drive/TABLE");
    fs::create_directories(folder.path() / "drive/SAMPLE");
  }

  // The folder name is the plural "tables" or "samples", while the preview functions take the
  // singular kind.
  fs::path library_file(const std::string& kind_folder, const std::string& name, const fixture::Bytes& bytes) {
    const fs::path path = folder.path() / "app/library" / kind_folder / name;
    fs::create_directories(path.parent_path());
    write_file(path, text_of(bytes));
    return path;
  }

  fs::path slot_file(const std::string& slot, const std::string& name, const fixture::Bytes& bytes) {
    const fs::path path = folder.path() / "drive" / slot / name;
    fs::create_directories(path.parent_path());
    write_file(path, text_of(bytes));
    return path;
  }

  Result<WavePreview> local(const fs::path& path, std::string_view kind, std::optional<std::string> method) {
    return storage_local_preview(folder.path() / "app", kind, path.string(), method);
  }

  // Must stay above drive, whose initialiser reads folder.path(); members are built in the order
  // they are declared.
  TestFolder folder;
  testing::FolderDrive drive{folder.path() / "drive"};
};

TEST_F(WavePreviews, ATableFollowsTheMethod) {
  // Two 2048-value frames: Auto takes them as a wavetable, Slice cuts the file into 64 slices.
  const auto loop =
      library_file("tables", "loop.wav", fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 4096)));
  const auto automatic = local(loop, "table", std::nullopt);
  const auto sliced = local(loop, "table", "slice");
  ASSERT_TRUE(automatic) << automatic.error();
  ASSERT_TRUE(sliced) << sliced.error();
  EXPECT_EQ(automatic->kind, "table");
  EXPECT_EQ(automatic->note, "wavetable 2×2048 → 64×128");
  EXPECT_EQ(sliced->note, "sliced 4096smp → 64×128");
  EXPECT_EQ(automatic->rate, std::nullopt);
  EXPECT_EQ(automatic->samples.size(), 8192u);
  EXPECT_EQ(sliced->samples.size(), 8192u);
  // Both tables have the same size, so only differing values show that the method changed the
  // conversion and not just the note.
  EXPECT_NE(automatic->samples, sliced->samples);
  // Normalised to 0.999 of full scale.
  EXPECT_NEAR(*std::ranges::max_element(automatic->samples), 32735, 2);
}

TEST_F(WavePreviews, ATableOf256ValueWavesIsDrawnAt128) {
  std::vector<std::int16_t> values(16384);
  // 64 waves of 256 values, each a ramp from 0 to 255 * 100 = 25500, which still fits in 16 bits.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int16_t>((i % 256) * 100);
  slot_file("TABLE/TABLE2", "wide.wav", fixture::pcm16_mono_wav(48000, values));
  const auto preview = storage_slot_preview(drive, "table", 2);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->note, "accepted as-is");
  ASSERT_EQ(preview->samples.size(), 8192u);
  // Each pair of neighbours averaged: 0 and 100 give 50, 200 and 300 give 250, in every wave.
  EXPECT_EQ(preview->samples[0], 50);
  EXPECT_EQ(preview->samples[1], 250);
  // The last value of the last wave, index 8191: the mean of 25400 and 25500.
  EXPECT_EQ(preview->samples[128 * 63 + 127], 25450);
}

TEST_F(WavePreviews, ASampleAtThePedalsRateAndLength) {
  // One second at 48 kHz: decimated to 24 kHz, the rate the pedal plays it at.
  const auto tone =
      library_file("samples", "tone.wav", fixture::pcm16_mono_wav(48000, fixture::sine16(440, 48000, 48000)));
  const auto preview = local(tone, "sample", std::nullopt);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->kind, "sample");
  EXPECT_EQ(preview->rate, 24000u);
  EXPECT_EQ(preview->samples.size(), 24000u);
  ASSERT_TRUE(preview->f0);
  EXPECT_NEAR(*preview->f0, 440, 5);
  // Checks the pitch from the values themselves, apart from the reported f0: a rate that did not
  // match the decimated values would move this figure away from 440.
  EXPECT_NEAR(crossings_hz(preview->samples, *preview->rate), 440, 5);

  // Ten seconds: only what the pedal keeps.
  const auto long_tone =
      library_file("samples", "long.wav", fixture::pcm16_mono_wav(22050, fixture::sine16(220, 22050, 220500)));
  const auto trimmed = local(long_tone, "sample", std::nullopt);
  ASSERT_TRUE(trimmed) << trimmed.error();
  // 22050 Hz is kept without resampling, so the 220500 values are only cut: 172032 of them last
  // about 7.8 s.
  EXPECT_EQ(trimmed->rate, 22050u);
  EXPECT_EQ(trimmed->samples.size(), 172032u);
}

TEST_F(WavePreviews, ASampleSlotTheRightFormIsTakenAsItIs) {
  const auto values = fixture::sine16(220, 22050, 4410);
  // 4409 is the index of the last of the 4410 values, and 220.00 equals the tone's frequency.
  slot_file("SAMPLE/SAMPLE7", "ready.wav", fixture::pcm16_mono_wav(22050, values, "0,4409,220.00"));
  const auto preview = storage_slot_preview(drive, "sample", 7);
  ASSERT_TRUE(preview) << preview.error();
  EXPECT_EQ(preview->note, "ready (has pitch metadata)");
  EXPECT_EQ(preview->rate, 22050u);
  // Exact equality: neither scaling nor resampling may touch a file that is already in the right
  // form.
  EXPECT_EQ(preview->samples, values);
}

TEST_F(WavePreviews, Refusals) {
  // A proper WAV beside the app folder, so that its place is the only reason left to refuse it.
  const auto outside = folder.path() / "elsewhere.wav";
  write_file(outside, text_of(fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 8192))));
  const auto text = library_file("tables", "text.wav", fixture::Bytes{'h', 'i'});
  const auto loop =
      library_file("tables", "loop.wav", fixture::pcm16_mono_wav(48000, fixture::sine16(100, 48000, 4096)));
  // The slot folder exists but holds only a "._" file, the kind macOS writes beside real ones; it
  // must not count as the slot's WAV.
  slot_file("TABLE/TABLE3", "._only.wav", fixture::Bytes{0});
  const std::pair<Result<WavePreview>, std::string> cases[] = {
      {local(outside, "table", std::nullopt), "file must be inside the library folder"},
      {local(loop, "table", "fast"), "unknown table method 'fast'"},
      {local(loop, "tables", std::nullopt), "unknown storage kind: tables"},
      {local(text, "table", std::nullopt), "not a RIFF/WAVE file"},
      {storage_slot_preview(drive, "table", 1), "slot 1 folder is missing"},
      {storage_slot_preview(drive, "table", 3), "no .wav in slot 3"},
      {storage_slot_preview(drive, "table", 11), "slot must be 1-10, got 11"},
  };
  for (const auto& [result, error] : cases) {
    // Stops here on an unexpected success, since error() is only meaningful on a failed result.
    ASSERT_FALSE(result) << error;
    EXPECT_EQ(result.error(), error);
  }
}

}  // namespace
}  // namespace vorlane::storage
