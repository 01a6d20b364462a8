/*
 * Judges a parsed WAV header against the rules for its slot kind and puts the verdict into words.
 * An error means the file is refused; a file that is merely unconverted or too long is still
 * accepted, with a remark in the text.
 */
#include "core/storage/slot_wav_check.hpp"

#include <fmt/format.h>

#include "core/storage/icmt_meta.hpp"

namespace vorlane::storage {

namespace {

Result<std::string> check_sample(const WavInfo& info) {
  if (!is_pcm16_mono(info)) return fail("not 16-bit mono PCM");
  const std::uint32_t rate = info.sample_rate;
  if (!is_sample_slot_rate(rate)) {
    return fail(fmt::format("{}Hz (only 44.1/48/22.05/24 kHz)", rate));
  }
  // A chunk that does not parse for this frame count is no error: the file then counts as not
  // imported.
  if (info.icmt) {
    if (const auto meta = parse_icmt_meta(*info.icmt, info.frames))
      return fmt::format("imported (f0 {:.2f}Hz)", meta->f0);
  }
  // The pedal converts 44.1/48 kHz files to half their rate, so they may hold twice as many frames.
  const std::size_t limit = rate < 44100 ? 172032 : 344064;
  std::string text = "not imported yet (pedal converts after eject)";
  // At 48000 Hz, 344064 frames pass without a remark and 344065 get one.
  if (info.frames > limit) text = fmt::format("{}, too long (pedal will trim)", text);
  return text;
}

// The sample rate plays no part here, only the format and the exact length.
Result<std::string> check_table(const WavInfo& info) {
  if (!is_pcm16_mono(info)) return fail("not 16-bit mono PCM");
  if (info.frames == 8192) return std::string("64×128");
  if (info.frames == 16384) return std::string("64×256");
  return fail(fmt::format("length {} (must be 8192 or 16384)", info.frames));
}

}  // namespace

bool is_sample_slot_rate(std::uint32_t rate) {
  return rate == 22050 || rate == 24000 || rate == 44100 || rate == 48000;
}

Result<std::string> validate_slot_wav(std::string_view kind, const WavInfo& info) {
  if (kind == "sample") return check_sample(info);
  if (kind == "table") return check_table(info);
  return fail(fmt::format("unknown kind {}", kind));
}

}  // namespace vorlane::storage
