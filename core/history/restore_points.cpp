/*
 * Puts a restore point in front of every change to a preset slot or library file made through
 * these functions. A slot write does the recording itself: it stores the new image and the old
 * one, finishes the journal entry and only then writes to the device. The library commands instead
 * pass a hook to the library, which records the file's present bytes when called. Both ways first
 * settle the operation's name, and a failure to record is returned as an error with a common
 * prefix.
 */
#include "core/history/restore_points.hpp"

#include <sodium.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <future>

#include "core/file_bytes.hpp"
#include "core/history/image_store.hpp"
#include "core/library/preset.hpp"
#include "core/library/preset_library.hpp"
#include "core/link/device_commands.hpp"
#include "core/text.hpp"

namespace vorlane::history {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotRecorded = "restore point not recorded: ";

std::string slot_unread(std::uint8_t slot, std::string_view why) {
  return fmt::format("{}cannot read slot {}: {}", kNotRecorded, slot, why);
}

// What a slot holds before a write, or nothing for a slot the pedal calls empty. An empty slot reads as zeros, or
// a pedal may refuse to read it: only then is the slot's own word asked for, so a write costs one read.
Result<std::optional<library::Image>> slot_before_write(link::HidState& hid, std::uint8_t slot) {
  const auto held = link::preset_read(hid, slot);
  // One byte that is not zero proves the slot is in use, so the second request is skipped.
  if (held && !std::ranges::all_of(held->vps, [](std::uint8_t b) { return b == 0; })) return held->vps;
  const auto meta = link::preset_meta_read(hid, slot);
  // A slot reported as empty wins over a failed read, and the entry then says nothing was there.
  // Otherwise either failure stops the write, since zeros alone cannot tell an empty slot from a
  // preset made of zeros.
  if (meta && !meta->exists) return std::optional<library::Image>();
  if (!held) return fail(slot_unread(slot, held.error()));
  if (!meta) return fail(slot_unread(slot, meta.error()));
  return held->vps;
}

Status record_in(const Result<fs::path>& app_data_dir, const RestorePoint& point) {
  const auto folder = history_folder(app_data_dir);
  if (!folder) return fail(std::string(kNotRecorded) + folder.error());
  // No limits are passed, so changes to library files prune at the defaults, 256 MiB and 20
  // entries for each target.
  if (auto recorded = record(*folder, point); !recorded) return fail(std::string(kNotRecorded) + recorded.error());
  return {};
}

// The hook of the library's commands: the file as it is, unless nothing is there to lose (no file, or a folder,
// which the command then refuses with its own text).
library::BeforeChange keep_file(const Result<fs::path>& app_data_dir, std::string_view cause, std::string op) {
  // The folder is held by reference and the cause as a view, so the hook must not outlive the
  // command that made it; the operation's name is its own copy.
  return [&app_data_dir, cause, op = std::move(op)](const fs::path& file,
                                                    const std::optional<library::Image>& after) -> Status {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const auto bytes = read_file_bytes(file, kMaxImageBytes);
    if (!bytes) {
      return fail(fmt::format("{}cannot read {}: {}", kNotRecorded, path_text(file.filename()), bytes.error()));
    }
    // The point only views the bytes, which stay alive here until record_in returns. An `after`
    // left empty is journaled as a removal.
    RestorePoint point{"file:" + path_text(file.filename()), std::string(cause), *bytes, std::nullopt, op};
    if (after) point.after = *after;
    return record_in(app_data_dir, point);
  };
}

}  // namespace

Result<std::string> operation_name(const std::optional<std::string>& op, std::string_view cause) {
  if (op && !op->empty()) {
    size_t characters = 0;
    // The loop counts code points, not bytes: next_code_point moves `i` on, so the loop header
    // steps only the count.
    for (size_t i = 0; i < op->size(); ++characters) next_code_point(*op, i);
    if (characters > kMaxOpLength) {
      return fail(fmt::format("op must be at most {} characters, got {}", kMaxOpLength, characters));
    }
    return *op;
  }
  // A static local is initialised once even when threads race, and the library has to be set up
  // before random bytes are drawn from it.
  static const int initialised = sodium_init();
  (void)initialised;
  std::array<std::uint8_t, 4> tag{};
  randombytes_buf(tag.data(), tag.size());
  // Two digits for each byte keep leading zeros, so the tag has eight: bytes 0a 1b 2c 3d at
  // 1700000000123 give "library_delete:1700000000123:0a1b2c3d".
  return fmt::format("{}:{}:{:02x}{:02x}{:02x}{:02x}", cause, now_ms(), tag[0], tag[1], tag[2], tag[3]);
}

Status preset_write(const Result<fs::path>& app_data_dir, link::HidState& hid, std::uint8_t slot,
                    std::span<const std::uint8_t> vps, const std::optional<std::string>& op,
                    const StoreLimits& limits) {
  const auto name = operation_name(op, "preset_write");
  if (!name) return fail(name.error());
  // The name and the image are checked before the folder is locked or the device asked, so bad
  // input leaves no trace.
  const auto image = library::image_from_bytes(vps);
  if (!image) return fail(image.error());
  const auto folder = history_folder(app_data_dir);
  if (!folder) return fail(std::string(kNotRecorded) + folder.error());
  const auto recording = Recording::start(*folder);
  if (!recording) return fail(std::string(kNotRecorded) + recording.error());

  // The image the write puts in place is stored while the slot is read: the disk and the link work side by side,
  // and only what the read brings is stored after it.
  auto kept_after = std::async(std::launch::async, [&] { return recording->keep(*image); });
  const auto before = slot_before_write(hid, slot);
  std::optional<Result<StoredImage>> kept_before;
  if (before && *before) kept_before = recording->keep(**before);
  // The task refers to `recording` and `image` on this stack, so its result is collected before
  // any of the returns below.
  const Result<StoredImage> after = kept_after.get();
  if (!before) return fail(before.error());
  if (kept_before && !*kept_before) return fail(std::string(kNotRecorded) + kept_before->error());
  if (!after) return fail(std::string(kNotRecorded) + after.error());

  // The time stays 0 here because finish sets the present one.
  JournalEntry entry{0, fmt::format("slot:{}", slot), "preset_write", std::nullopt, after->hash, *name};
  if (kept_before) entry.before = (*kept_before)->hash;
  const bool new_images = after->written || (kept_before && (*kept_before)->written);
  if (auto finished = recording->finish(std::move(entry), new_images, limits); !finished) {
    return fail(std::string(kNotRecorded) + finished.error());
  }
  // Comes last, so a slot is never overwritten without its entry in the journal. If this write
  // fails the entry remains. The history lock is held until the function returns.
  return link::preset_write(hid, slot, *image);
}

Result<std::string> library_overwrite(const Result<fs::path>& app_data_dir, std::string_view file_name,
                                      std::span<const std::uint8_t> vps, const std::optional<std::string>& op) {
  const auto name = operation_name(op, "library_overwrite");
  // A name that is too long ends the command before the library is called.
  if (!name) return fail(name.error());
  return library::library_overwrite(app_data_dir, file_name, vps, keep_file(app_data_dir, "library_overwrite", *name));
}

Result<std::string> library_rename(const Result<fs::path>& app_data_dir, std::string_view file_name,
                                   std::span<const std::uint8_t> vps, std::string_view new_name,
                                   const std::optional<std::string>& op) {
  const auto name = operation_name(op, "library_rename");
  if (!name) return fail(name.error());
  return library::library_rename(app_data_dir, file_name, vps, new_name,
                                 keep_file(app_data_dir, "library_rename", *name));
}

Status library_delete(const Result<fs::path>& app_data_dir, std::string_view file_name,
                      const std::optional<std::string>& op) {
  const auto name = operation_name(op, "library_delete");
  if (!name) return fail(name.error());
  // The hook serves this one call, and the cause it views is a literal, which lasts as long as the
  // program.
  return library::library_delete(app_data_dir, file_name, keep_file(app_data_dir, "library_delete", *name));
}

}  // namespace vorlane::history
