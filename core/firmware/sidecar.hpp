#pragma once
// The optional ".sha256" sidecar beside an update image: a text file whose first word is the image's SHA-256
// in hexadecimal ("sha256sum" output fits: the file name after the digest is ignored).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane::firmware {

enum class SidecarCheck { none, verified };

// The largest sidecar read: a digest and a file name fit many times over.
inline constexpr std::uint64_t kSidecarFileLimit = std::uint64_t{1} << 20;

// The sidecar of an image: "x.bin.sha256", else "x.sha256"; only a regular file (after links) counts.
std::optional<std::filesystem::path> find_fw_sidecar(const std::filesystem::path& image);

// The digest a sidecar's bytes hold, as 64 lower-case hexadecimal digits. Errors:
// "cannot read the .sha256 sidecar: {}" (text that is not UTF-8), "bad .sha256 sidecar (expected 64 hex chars
// first)".
Result<std::string> sidecar_digest(std::string_view text);

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::span<const std::uint8_t> bytes);

// Whether the image at `image`, holding `bytes`, has a sidecar and matches it. Errors: those of sidecar_digest,
// "cannot read the .sha256 sidecar: {}" (OS error), "sha256 mismatch (sidecar {}… ≠ file {}…)" (the first 8
// digits of each).
Result<SidecarCheck> fw_sidecar_sha256(const std::filesystem::path& image, std::span<const std::uint8_t> bytes);

}  // namespace vorlane::firmware
