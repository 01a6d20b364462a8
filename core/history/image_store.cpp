/*
 * Keeps byte blobs in a folder under names computed from their own content. Storing hashes the
 * bytes, looks for a copy that still matches, and otherwise writes a pending file, syncs it and
 * places it under the hash. Loading hashes again before handing anything out, so a changed file
 * yields an error instead of bytes.
 */
#include "core/history/image_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "core/file_bytes.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::history {

namespace fs = std::filesystem;

namespace {

bool intact(const fs::path& file, std::string_view hash) {
  const auto bytes = read_file_bytes(file, kMaxImageBytes);
  return bytes && firmware::sha256_hex(*bytes) == hash;
}

}  // namespace

bool is_image_hash(std::string_view text) {
  return text.size() == 64 &&
         std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Result<StoredImage> store_image(const fs::path& folder, std::span<const std::uint8_t> bytes) {
  StoredImage stored{firmware::sha256_hex(bytes)};
  const fs::path file = folder / stored.hash;
  // The existing file is read and hashed in full, so a shortened or altered copy falls through and
  // is written again; on this return `written` stays false.
  if (intact(file, stored.hash)) return stored;
  auto pending = PendingFile::create_in(folder);
  if (!pending) return fail(pending.error());
  if (auto written = pending->write(bytes); !written) return fail(written.error());
  if (auto synced = pending->sync(); !synced) return fail(synced.error());
  // A damaged copy under the name is replaced by the good one.
  if (auto placed = pending->place(file); !placed) return fail(placed.error());
  stored.written = true;
  return stored;
}

Result<std::vector<std::uint8_t>> load_image(const fs::path& folder, std::string_view hash) {
  const fs::path file = folder / std::string(hash);
  auto bytes = read_file_bytes(file, kMaxImageBytes);
  if (!bytes) {
    std::error_code ec;
    // Only a definite absence counts as missing: when exists itself fails, ec is set and the read
    // error is told instead.
    if (!fs::exists(file, ec) && !ec) return fail(fmt::format("no restore point image {}", hash));
    return fail(fmt::format("restore point image {} cannot be read: {}", hash, bytes.error()));
  }
  if (firmware::sha256_hex(*bytes) != hash) {
    return fail(fmt::format("restore point image {} is damaged: its bytes no longer match their SHA-256", hash));
  }
  return bytes;
}

}  // namespace vorlane::history
