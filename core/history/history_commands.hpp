#pragma once
// The history's two commands: the restore points of a slot, of a file or of everything, newest first, and the
// image of one of them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/history/journal.hpp"
#include "core/json.hpp"
#include "core/library/preset.hpp"
#include "core/result.hpp"

namespace vorlane::history {

// One restore point as listed, with the name and colour of the image it kept (none when nothing was there, or
// its image is gone or is no preset).
struct HistoryEntry {
  JournalEntry entry;
  std::optional<std::string> name;
  std::optional<std::uint16_t> color;
};

// Keys: at_ms, target, cause, op, before, after, name, color.
void to_json(Json& j, const HistoryEntry& e);

// The restore points of `target` ("slot:N" with N 0-255, or "file:NAME" for a library file), or of every target
// when none, newest first. Errors: "bad history target: {}" (quoted form), "cannot read the history: {}".
Result<std::vector<HistoryEntry>> history_list(const Result<std::filesystem::path>& app_data_dir,
                                               const std::optional<std::string>& target);

struct KeptImage {
  library::Image vps{};
};

// Key: vps.
void to_json(Json& j, const KeptImage& image);

// The image a restore point kept, checked against its hash. Errors: "bad restore point hash: {}" (quoted form),
// those of load_image, and "restore point image {} is not a preset image ({} bytes)" for a library file of another
// size that was kept whole.
Result<KeptImage> history_read(const Result<std::filesystem::path>& app_data_dir, std::string_view hash);

}  // namespace vorlane::history
