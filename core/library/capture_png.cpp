/*
 * Refuses bytes that do not start with the PNG signature and leaves the rest, from finding a free
 * name to writing the file, to save_to_downloads.
 */
#include "core/library/capture_png.hpp"

#include <algorithm>
#include <array>

#include "core/library/library.hpp"
#include "core/text.hpp"

namespace vorlane::library {

namespace {

constexpr std::array<std::uint8_t, 4> kPngSignature{0x89, 0x50, 0x4E, 0x47};

}  // namespace

Result<std::string> save_capture_png(const Result<std::filesystem::path>& downloads_dir,
                                     std::span<const std::uint8_t> png, std::string_view name) {
  // The length is tested first because first(4) on a shorter span is undefined behaviour.
  if (png.size() < kPngSignature.size() || !std::ranges::equal(png.first(kPngSignature.size()), kPngSignature)) {
    return fail("not a PNG (bad signature)");
  }
  const auto saved = save_to_downloads(downloads_dir, "oledcap_" + sanitize_file_name(name), "png", png);
  if (!saved) return fail(saved.error());
  return path_text(*saved);
}

}  // namespace vorlane::library
