#pragma once
// Folders and files on the pedal's drive: folder names matched ignoring ASCII case, and the verified write that
// reports its progress as "storage://progress" events.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "core/events.hpp"
#include "core/result.hpp"
#include "core/storage/drive.hpp"

namespace vorlane::storage {

// The first child folder of `folder` (symbolic links followed) whose name has the same bytes as `name` with A-Z
// folded to a-z; none when there is none or `folder` cannot be listed.
std::optional<std::filesystem::path> find_child_dir_ci(const std::filesystem::path& folder, std::string_view name);

// Writes `bytes` to `path` through `drive`'s verified write, emitting "storage://progress" ({done, phase, total})
// to `events` at the start of each phase and after each 64 KiB piece. Every failure leaves no file at `path`.
// Errors: "create failed: {}", "write failed: {}", "sync failed: {}", "re-open failed: {}",
// "read-back failed: {}", "verify mismatch near offset {} (removed the broken file — try again)".
Status write_verify_with_progress(Drive& drive, EventSink& events, const std::filesystem::path& path,
                                  std::span<const std::uint8_t> bytes);

}  // namespace vorlane::storage
