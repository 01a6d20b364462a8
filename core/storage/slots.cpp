/*
 * Works on the drive's slot folders, finding them anew for each request: mount root, then kind
 * folder, then slot folder. The WAV files of a slot are listed in a fixed order, and the first
 * that is not an AppleDouble file stands for the slot, both in the overview of slots and in an
 * export. An import reads and converts its source in memory before it looks at the drive, then
 * keeps copies of the old files, removes them and writes the new one, putting the old ones back if
 * that fails. A delete keeps no copies.
 */
#include "core/storage/slots.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "core/file_bytes.hpp"
#include "core/library/library.hpp"
#include "core/storage/apple_double.hpp"
#include "core/storage/convert.hpp"
#include "core/storage/drive_files.hpp"
#include "core/storage/local_wavs.hpp"
#include "core/storage/replaced_slot_files.hpp"
#include "core/storage/slot_wav_check.hpp"
#include "core/storage/storage_kind.hpp"
#include "core/storage/wav.hpp"
#include "core/storage/wav_file_name.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

// Counts the name without its extension, so a placed file name has at most 44 characters with
// ".wav".
constexpr std::size_t kPlacedStemLimit = 40;

// The mount root is kept beside the kind folder so that an import can look the folder up again
// without resolving the mount once more.
struct KindPlace {
  StorageKind kind;
  fs::path mount_root;
  fs::path kind_dir;
};

// The number is not padded: TABLE and 4 give TABLE4. The same name serves for the folder on the
// drive and for the one holding the kept copies.
std::string slot_folder_name(const StorageKind& kind, std::uint8_t slot) {
  return fmt::format("{}{}", kind.drive_folder, slot);
}

// The kind's folder on the drive, resolved anew from the mount root.
Result<KindPlace> find_kind_dir(Drive& drive, std::string_view kind_name) {
  // An unknown kind is refused before the mount root is resolved.
  const auto kind = storage_kind(kind_name);
  if (!kind) return fail(kind.error());
  auto root = vorlane_mount_root(drive);
  if (!root) return fail(root.error());
  auto kind_dir = find_child_dir_ci(*root, kind->drive_folder);
  if (!kind_dir) {
    return fail(
        fmt::format("no {} folder in {} (drive not formatted by the pedal?)", kind->drive_folder, path_text(*root)));
  }
  return KindPlace{*kind, std::move(*root), std::move(*kind_dir)};
}

// A missing folder is no error at this level: the listing shows an empty slot, an import makes the
// folder.
std::optional<fs::path> find_slot_dir(const KindPlace& place, std::uint8_t slot) {
  return find_child_dir_ci(place.kind_dir, slot_folder_name(place.kind, slot));
}

Status check_slot_number(std::uint8_t slot) {
  if (slot < 1 || slot > 10) return fail(fmt::format("slot must be 1-10, got {}", slot));
  return {};
}

// For results and messages only; files are opened and removed by their path, since a lossy text
// may not lead back to them.
std::string file_name_text(const fs::path& path) { return lossy_utf8(path.filename().native()); }

// Has no error result: a file that cannot be read or parsed is still described, with the reason in
// `detail` and `valid` left false. One bad file thus does not spoil the list of slots.
SlotWavInfo describe_slot_wav(const fs::path& path, std::string_view kind) {
  SlotWavInfo info{.file_name = file_name_text(path)};
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // On failure file_size gives the largest possible number, which must not be shown as a size.
  info.size = ec ? 0 : size;
  const auto bytes = read_file_bytes(path, kWavFileLimit);
  if (!bytes) {
    info.detail = "unreadable: " + bytes.error();
    return info;
  }
  const auto wav = parse_wav(*bytes);
  if (!wav) {
    info.detail = "unreadable: " + wav.error();
    return info;
  }
  info.channels = wav->channels;
  info.sample_rate = wav->sample_rate;
  info.bits = wav->bits;
  info.frames = wav->frames;
  info.icmt = wav->icmt;
  const auto verdict = validate_slot_wav(kind, *wav);
  // The format fields are already set, so a refused file still shows its rate, channels and
  // length.
  info.valid = verdict.has_value();
  info.detail = verdict ? *verdict : verdict.error();
  return info;
}

// The slot's own file is the first that is not an AppleDouble file; every other WAV file is extra.
StorageSlot describe_slot(std::string_view kind, std::uint8_t slot, const std::vector<fs::path>& wavs) {
  StorageSlot out{.kind = std::string(kind), .slot = slot};
  for (const fs::path& path : wavs) {
    // The first file cannot simply be taken: ._a.wav sorts before a.wav. With ._a.wav, a.wav and
    // b.wav, the slot's file is a.wav and the other two are extra.
    if (!out.wav && !is_apple_double(path)) {
      out.wav = describe_slot_wav(path, kind);
    } else {
      out.extra_files.push_back(file_name_text(path));
    }
  }
  return out;
}

// The placed file's name: the source's stem made safe for the pedal's FAT folder and cut short.
std::string placed_stem(const fs::path& source) {
  const fs::path stem = source.stem();
  // Sanitizing comes before the cut, because cutting UTF-8 text at a byte count could split a
  // character.
  std::string name = library::sanitize_file_name(stem.empty() ? std::string("wave") : lossy_utf8(stem.native()));
  if (name.size() > kPlacedStemLimit) name.resize(kPlacedStemLimit);  // ASCII only, so bytes are characters
  return name;
}

}  // namespace

// A missing comment is written as null, so the key is present either way; the slot's `wav` below
// is treated alike.
void to_json(Json& j, const SlotWavInfo& info) {
  j = Json{{"file_name", info.file_name},
           {"size", info.size},
           {"channels", info.channels},
           {"sample_rate", info.sample_rate},
           {"bits", info.bits},
           {"frames", info.frames},
           {"icmt", info.icmt ? Json(*info.icmt) : Json(nullptr)},
           {"valid", info.valid},
           {"detail", info.detail}};
}

void to_json(Json& j, const StorageSlot& slot) {
  j = Json{{"kind", slot.kind},
           {"slot", slot.slot},
           {"wav", slot.wav ? Json(*slot.wav) : Json(nullptr)},
           {"extra_files", slot.extra_files}};
}

// Callers have two things to test: the result for an error, then the optional inside it for a
// missing folder. The slot number is checked first, so a wrong one is refused without resolving
// the drive.
Result<std::optional<fs::path>> storage_slot_dir(Drive& drive, std::string_view kind, std::uint8_t slot) {
  if (const Status checked = check_slot_number(slot); !checked) return fail(checked.error());
  const auto place = find_kind_dir(drive, kind);
  if (!place) return fail(place.error());
  return find_slot_dir(*place, slot);
}

Result<std::vector<fs::path>> list_slot_wavs(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail("read dir failed: " + os_error_text(ec));
  std::vector<fs::path> wavs;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Kept apart from `ec`, which the loop tests: a file whose type cannot be read is skipped and
    // the listing goes on.
    std::error_code type_ec;
    if (has_wav_extension(it->path()) && it->is_regular_file(type_ec)) wavs.push_back(it->path());
  }
  // Directory order is unspecified. Without the sort, the listing and the export could take
  // different files for the slot's own.
  std::ranges::sort(wavs, [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return wavs;
}

Result<std::vector<StorageSlot>> storage_slots(Drive& drive, std::string_view kind) {
  // The mount root once for all ten slots: on macOS each resolution runs two programs.
  const auto place = find_kind_dir(drive, kind);
  if (!place) return fail(place.error());
  std::vector<StorageSlot> slots;
  for (std::uint8_t slot = 1; slot <= 10; ++slot) {
    const auto dir = find_slot_dir(*place, slot);
    // A missing folder still gets an entry, so slot n is found at index n - 1.
    if (!dir) {
      slots.push_back({.kind = std::string(kind), .slot = slot});
      continue;
    }
    const auto wavs = list_slot_wavs(*dir);
    if (!wavs) return fail(wavs.error());
    slots.push_back(describe_slot(kind, slot, *wavs));
  }
  return slots;
}

Result<std::string> storage_import_wav(const Result<fs::path>& app_data_dir, Drive& drive, EventSink& events,
                                       std::string_view kind, std::uint8_t slot, std::string_view path,
                                       const std::optional<std::string>& method) {
  // Parsed for samples too, though only tables use it: an unknown method is refused for either
  // kind.
  const auto table_method = parse_table_method(method.value_or("auto"));
  if (!table_method) return fail(table_method.error());
  const auto found_source = library::library_source(app_data_dir, path);
  if (!found_source) return fail(found_source.error());
  const fs::path& source = *found_source;
  const auto bytes = read_file_bytes(source, kWavFileLimit);
  if (!bytes) return fail("read failed: " + bytes.error());

  Result<ConvertResult> converted = kind == "sample"  ? convert_for_sample(*bytes)
                                    : kind == "table" ? convert_for_table(*bytes, *table_method)
                                                      : Result<ConvertResult>(fail(storage_kind(kind).error()));
  if (!converted) return fail(converted.error());

  // Nothing on the drive has been touched until here.
  if (const Status checked = check_slot_number(slot); !checked) return fail(checked.error());
  const auto place = find_kind_dir(drive, kind);
  if (!place) return fail(place.error());
  std::error_code ec;
  fs::path slot_dir;
  if (const auto found = find_slot_dir(*place, slot)) {
    slot_dir = *found;
  } else {
    // Looked up again: the folder may have gone since.
    const auto kind_dir = find_child_dir_ci(place->mount_root, place->kind.drive_folder);
    // create_directories makes missing parents too, so without this lookup a kind folder that has
    // gone would be made anew.
    if (!kind_dir) return fail(fmt::format("no {} folder", place->kind.drive_folder));
    slot_dir = *kind_dir / slot_folder_name(place->kind, slot);
    fs::create_directories(slot_dir, ec);
    if (ec) return fail("mkdir failed: " + os_error_text(ec));
  }

  const auto old_wavs = list_slot_wavs(slot_dir);
  if (!old_wavs) return fail(old_wavs.error());
  // The old files go first, to make room on the small drive, and are put back if the new file cannot be written.
  // They may exist nowhere but on the pedal: a copy of each is kept first, and a file that cannot be copied is
  // not touched.
  const auto kept = keep_replaced_slot_files(app_data_dir, slot_folder_name(place->kind, slot), *old_wavs);
  if (!kept) return fail(kept.error());
  // Points into `kept`, which must stay unchanged and alive until the last possible put_back.
  std::vector<const KeptSlotFile*> removed;
  // Writes the removed files back from memory and returns the first error. A file that cannot be
  // restored does not stop the others; its failure and the place of its copy are added to the
  // message. The list is captured by reference, so the files removed by the time of the call are
  // the ones restored.
  const auto put_back = [&](std::string error) {
    for (const KeptSlotFile* old : removed) {
      if (const Status back = drive.write_verified(old->on_drive, old->bytes, {}); !back) {
        error += fmt::format("; putting {} back failed ({}): its copy is at {}", file_name_text(old->on_drive),
                             back.error(), path_text(old->copy));
      }
    }
    return fail(std::move(error));
  };
  for (const fs::path& old : *old_wavs) {
    // Gives false without an error when the file is already gone; such a file was not removed here
    // and is not put back. AppleDouble files are removed as well but have no copy, so they are not
    // restored either.
    const bool removed_here = fs::remove(old, ec);
    if (ec) return put_back("remove old wav failed: " + os_error_text(ec));
    const auto copy = std::ranges::find(*kept, old, &KeptSlotFile::on_drive);
    if (removed_here && copy != kept->end()) removed.push_back(&*copy);
  }

  const std::string stem = placed_stem(source);
  const Status written = write_verify_with_progress(drive, events, slot_dir / (stem + ".wav"), converted->wav);
  if (!written) return put_back(written.error());
  // Comes after the write, since macOS may create such a companion along with a new file on a FAT
  // drive.
  remove_apple_doubles(slot_dir);
  return fmt::format("{}.wav — {}", stem, converted->note);
}

Result<fs::path> slot_wav_file(Drive& drive, std::string_view kind, std::uint8_t slot) {
  const auto dir = storage_slot_dir(drive, kind, slot);
  if (!dir) return fail(dir.error());
  if (!*dir) return fail(fmt::format("slot {} folder is missing", slot));
  const auto wavs = list_slot_wavs(**dir);
  if (!wavs) return fail(wavs.error());
  // The same choice as in describe_slot, so an export takes the file that the list of slots shows.
  const auto file = std::ranges::find_if(*wavs, [](const fs::path& p) { return !is_apple_double(p); });
  if (file == wavs->end()) return fail(fmt::format("no .wav in slot {}", slot));
  return *file;
}

Result<std::string> storage_export_slot(const Result<fs::path>& app_data_dir, Drive& drive, std::string_view kind,
                                        std::uint8_t slot) {
  const auto file = slot_wav_file(drive, kind, slot);
  if (!file) return fail(file.error());
  const auto bytes = read_file_bytes(*file, kWavFileLimit);
  if (!bytes) return fail("read failed: " + bytes.error());
  // The extension is left off because save_unique takes it as a separate argument.
  const fs::path stem = file->stem();
  const auto local = local_wav_dir(app_data_dir, kind);
  if (!local) return fail(local.error());
  const auto saved = library::save_unique(*local, stem.empty() ? "slot" : lossy_utf8(stem.native()), "wav", *bytes);
  if (!saved) return fail(saved.error());
  return path_text(*saved);
}

Result<std::vector<std::string>> storage_delete_slot(Drive& drive, std::string_view kind, std::uint8_t slot) {
  const auto dir = storage_slot_dir(drive, kind, slot);
  if (!dir) return fail(dir.error());
  // Without a folder there is nothing to delete, which counts as success; slot_wav_file treats the
  // same case as an error.
  if (!*dir) return std::vector<std::string>{};
  const auto wavs = list_slot_wavs(**dir);
  if (!wavs) return fail(wavs.error());
  std::vector<std::string> deleted;
  for (const fs::path& path : *wavs) {
    std::error_code ec;
    // A file that vanished since the listing gives false without an error and is still named as
    // deleted. A real error ends the loop, and the files before it stay deleted.
    if (!fs::remove(path, ec) && ec) return fail("remove failed: " + os_error_text(ec));
    deleted.push_back(file_name_text(path));
  }
  remove_apple_doubles(**dir);
  return deleted;
}

}  // namespace vorlane::storage
