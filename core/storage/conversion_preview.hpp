#pragma once
// What a library WAV file would become in a slot, without its converted bytes: for the local list.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/storage/convert.hpp"
#include "core/storage/storage_kind.hpp"

namespace vorlane::storage {

struct ConversionPreview {
  std::uint16_t channels = 0;  // the format fields are 0 when the file does not parse
  std::uint32_t sample_rate = 0;
  std::uint16_t bits = 0;
  std::uint64_t frames = 0;
  bool importable = false;
  std::string note;  // the conversion's note, or its error when not importable
  std::optional<float> f0;
  bool converted = false;

  bool operator==(const ConversionPreview&) const = default;
};

ConversionPreview preview_conversion(std::span<const std::uint8_t> bytes, const StorageKind& kind, TableMethod method);

}  // namespace vorlane::storage
