/*
 * Checks the slot verdicts through the public function with a table of headers built in memory, so
 * no WAV file is read. Each row gives a kind, a header and either the accepted description or the
 * refusal, both compared word for word.
 */
#include "core/storage/slot_wav_check.hpp"

#include <gtest/gtest.h>

#include <variant>

namespace vorlane::storage {
namespace {

// A header that passes the format check, with two bytes of data per frame; rows that need another
// format change it through the function below.
WavInfo pcm16_mono(std::uint32_t rate, std::size_t frames, std::optional<std::string> icmt = std::nullopt) {
  WavInfo info;
  info.icmt = std::move(icmt);
  info.data_offset = 44;
  info.data_len = frames * 2;
  info.frames = frames;
  info.sample_rate = rate;
  info.format = 1;
  info.channels = 1;
  info.bits = 16;
  return info;
}

// Takes the header by value, so only the returned copy differs; the data length is not adjusted to
// the new format.
WavInfo with(WavInfo info, std::uint16_t format, std::uint16_t channels, std::uint16_t bits) {
  info.format = format;
  info.channels = channels;
  info.bits = bits;
  return info;
}

// Two types of their own, so that a row's variant tells acceptance from refusal though both hold a
// string.
struct Accepted {
  std::string description;
};
struct Refused {
  std::string reason;
};

// The lengths sit on both sides of each limit: 172032 and 172033 frames at the low rates, 344064
// and 344065 at the high ones. For 1000 frames the chunk ending at 999 counts as imported and the
// one ending at 1000 does not.
TEST(ValidateSlotWav, JudgesSlotFiles) {
  const struct {
    const char* kind;
    WavInfo info;
    std::variant<Accepted, Refused> want;
  } cases[] = {
      {"sample", pcm16_mono(48000, 1000, "0,999,440.00"), Accepted{"imported (f0 440.00Hz)"}},
      {"sample", pcm16_mono(22050, 1000, "0,999,77.7778"), Accepted{"imported (f0 77.78Hz)"}},
      {"sample", pcm16_mono(24000, 1000), Accepted{"not imported yet (pedal converts after eject)"}},
      {"sample", pcm16_mono(24000, 1000, "0,1000,440"), Accepted{"not imported yet (pedal converts after eject)"}},
      {"sample", pcm16_mono(24000, 172032), Accepted{"not imported yet (pedal converts after eject)"}},
      {"sample", pcm16_mono(22050, 172033),
       Accepted{"not imported yet (pedal converts after eject), too long (pedal will trim)"}},
      {"sample", pcm16_mono(44100, 344064), Accepted{"not imported yet (pedal converts after eject)"}},
      {"sample", pcm16_mono(48000, 344065),
       Accepted{"not imported yet (pedal converts after eject), too long (pedal will trim)"}},
      {"sample", pcm16_mono(32000, 1000, "0,999,440.00"), Refused{"32000Hz (only 44.1/48/22.05/24 kHz)"}},
      {"sample", with(pcm16_mono(48000, 1000), 1, 2, 16), Refused{"not 16-bit mono PCM"}},
      {"sample", with(pcm16_mono(48000, 1000), 1, 1, 24), Refused{"not 16-bit mono PCM"}},
      {"sample", with(pcm16_mono(48000, 1000), 3, 1, 16), Refused{"not 16-bit mono PCM"}},
      {"table", pcm16_mono(48000, 8192), Accepted{"64×128"}},
      {"table", pcm16_mono(12345, 16384), Accepted{"64×256"}},
      {"table", pcm16_mono(48000, 2048), Refused{"length 2048 (must be 8192 or 16384)"}},
      {"table", with(pcm16_mono(48000, 8192), 3, 1, 32), Refused{"not 16-bit mono PCM"}},
      {"Table", pcm16_mono(48000, 8192), Refused{"unknown kind Table"}},
      {"", with(pcm16_mono(48000, 8192), 3, 2, 32), Refused{"unknown kind "}},
  };
  for (const auto& c : cases) {
    const auto verdict = validate_slot_wav(c.kind, c.info);
    if (const auto* accepted = std::get_if<Accepted>(&c.want)) {
      // ASSERT leaves the test here, as the next line may read the description only if there is
      // one.
      ASSERT_TRUE(verdict) << c.kind << " " << c.info.frames << ": " << verdict.error();
      EXPECT_EQ(*verdict, accepted->description);
    } else {
      ASSERT_FALSE(verdict) << c.kind << " " << c.info.frames << ": " << *verdict;
      EXPECT_EQ(verdict.error(), std::get<Refused>(c.want).reason);
    }
  }
}

}  // namespace
}  // namespace vorlane::storage
