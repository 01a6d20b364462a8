/*
 * Runs the real conversion and keeps only its facts, dropping the converted bytes, so the note and
 * verdict are the converter's own.
 */
#include "core/storage/conversion_preview.hpp"

#include "core/storage/wav.hpp"

namespace vorlane::storage {

ConversionPreview preview_conversion(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method) {
  ConversionPreview preview;
  if (const auto info = parse_wav(bytes)) {
    preview.channels = info->channels;
    preview.sample_rate = info->sample_rate;
    preview.bits = info->bits;
    preview.frames = info->frames;
  }
  auto converted = kind.name == "table" ? convert_for_table(bytes, method) : convert_for_sample(bytes);
  if (!converted) {
    // An unreadable file also ends here: the converter parses it again, and its error becomes the
    // note.
    preview.note = std::move(converted.error());
    return preview;
  }
  preview.importable = true;
  preview.note = std::move(converted->note);
  preview.f0 = converted->f0;
  preview.converted = converted->converted;
  return preview;
}

}  // namespace vorlane::storage
