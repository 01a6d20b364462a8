#pragma once
// The images of the restore points, each stored once under its SHA-256 (lower-case hex) as its file name, and
// checked against it whenever it is read back.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane::history {

// A library file is kept whole, whatever its size, up to the size a preset file is ever read at.
inline constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 20;

// True for 64 lower-case hexadecimal digits, the only names an image file has.
bool is_image_hash(std::string_view text);

struct StoredImage {
  std::string hash;
  bool written = false;  // a new file: its folder still needs a sync for the name to last
};

// Stores the bytes in `folder` unless an intact copy is there already. The file is synced before it takes its
// name, so a power cut leaves either the whole image or none. Error: the OS error text.
Result<StoredImage> store_image(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes);

// The bytes stored under `hash`, once they match it. Errors: "no restore point image {hash}",
// "restore point image {hash} cannot be read: {}", "restore point image {hash} is damaged: its bytes no longer
// match their SHA-256".
Result<std::vector<std::uint8_t>> load_image(const std::filesystem::path& folder, std::string_view hash);

}  // namespace vorlane::history
