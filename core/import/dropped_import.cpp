/*
 * Copies dropped files into the library and answers for each one. import_dropped checks what
 * concerns the whole call, then passes each item to import_item, which picks the folder by kind,
 * resolves and reads the source, and hands the bytes to the import function for that kind. Those
 * functions store through library::save_unique and return the stored name with a note; an error
 * becomes the note of that item's result.
 */
#include "core/import/dropped_import.hpp"

#include <fmt/format.h>

#include <array>

#include "core/file_bytes.hpp"
#include "core/firmware/image.hpp"
#include "core/firmware/local_firmware.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/library/library.hpp"
#include "core/library/preset.hpp"
#include "core/storage/convert.hpp"
#include "core/storage/wav.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::import {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Destination {
  std::string_view kind;
  std::string_view folder;   // below the library folder; empty for the library itself
  std::uint64_t read_limit;  // the largest file read whole for the kind's check
};

// An item's kind must equal one of these names exactly. import_item names "preset", "firmware" and
// "table" itself and treats what remains as a sample, so a new row needs a branch there too.
constexpr std::array<Destination, 4> kDestinations = {{
    {"preset", "", std::uint64_t{1} << 20},
    {"table", "tables", storage::kWavFileLimit},
    {"sample", "samples", storage::kWavFileLimit},
    {"firmware", firmware::kLocalFolderName, firmware::kImageFileLimit},
}};

// A stored copy: its file name and the note for the user.
struct Stored {
  std::string saved;
  std::string note;
};

// A path such as "/" or one ending in a slash has no last component; the whole path is shown then.
std::string last_component_text(const std::string& path) {
  const fs::path name = fs::path(path).filename();
  return name.empty() ? lossy_utf8(path) : path_text(name);
}

Result<Stored> import_preset(const fs::path& folder, std::string_view stem, const Bytes& bytes) {
  if (bytes.size() != library::kImageSize) {
    return fail(fmt::format("not a preset (.vps must be exactly {} bytes, got {})", library::kImageSize, bytes.size()));
  }
  const auto saved = library::save_unique(folder, stem, "vps", bytes);
  if (!saved) return fail(saved.error());
  return Stored{path_text(saved->filename()), ""};
}

// The file is stored unchanged whether or not it converts: conversion is redone when it goes to the pedal.
Result<Stored> import_wav(const fs::path& folder, std::string_view stem, const Bytes& bytes, bool table,
                          storage::TableMethod method) {
  // Content that is not a WAV is refused before anything is stored. A WAV that merely fails to
  // convert is stored all the same.
  if (const auto wav = storage::parse_wav(bytes); !wav) return fail("not a valid WAV: " + wav.error());
  // Only the note or the error of the conversion is used; the bytes saved below are the original
  // ones.
  const auto converted = table ? storage::convert_for_table(bytes, method) : storage::convert_for_sample(bytes);
  const auto saved = library::save_unique(folder, stem, "wav", bytes);
  if (!saved) return fail(saved.error());
  return Stored{path_text(saved->filename()),
                converted ? converted->note : "copied — not importable yet: " + converted.error()};
}

// The image is stored before any check, so the user can see in the local list why it is refused.
Result<Stored> import_firmware(const fs::path& folder, const fs::path& source, std::string_view stem,
                               const Bytes& bytes) {
  const auto saved = library::save_unique(folder, stem, "bin", bytes);
  if (!saved) return fail(saved.error());
  std::string note;
  // A bad image or a failed digest check changes the note, not the outcome. The sidecar is looked
  // up beside the source, since the stored copy has none yet.
  if (const auto description = firmware::validate_fw_bin(bytes); !description) {
    note = "copied — invalid: " + description.error();
  } else if (const auto sidecar = firmware::fw_sidecar_sha256(source, bytes); !sidecar) {
    note = "copied — " + sidecar.error();
  } else {
    note = *description + (*sidecar == firmware::SidecarCheck::verified ? ", sha256 OK ✓" : "");
  }
  // Looked up again apart from the check, so the sidecar is copied even if the image is invalid or
  // the digest differs. A failure from here on fails the item, but the image already stored stays
  // in the folder.
  if (const auto sidecar = firmware::find_fw_sidecar(source)) {
    const auto text = read_file_bytes(*sidecar, firmware::kSidecarFileLimit);
    if (!text) return fail("read sidecar failed: " + text.error());
    // Under the first name the sidecar lookup tries, so the stored image finds it whatever it was called.
    fs::path beside = *saved;
    // The extension is appended to the stored name: an image saved as "fw (1).bin" gets "fw
    // (1).bin.sha256", and a source sidecar "g.sha256" becomes "g.bin.sha256".
    beside += ".sha256";
    if (const Status written = replace_file(beside, *text); !written) {
      return fail("write sidecar failed: " + written.error());
    }
    note += ", sha256 sidecar copied";
  }
  return Stored{path_text(saved->filename()), note};
}

Result<Stored> import_item(const fs::path& library, const DropItem& item, storage::TableMethod method) {
  std::error_code ec;
  // An error is not looked at here: a missing path is simply no directory and is reported as
  // "source not found" further down.
  if (fs::is_directory(fs::status(item.path, ec))) return fail("folders can't be imported");
  const auto destination = std::ranges::find(kDestinations, item.kind, &Destination::kind);
  if (destination == kDestinations.end()) return fail("unknown drop kind: " + item.kind);
  const fs::path folder = destination->folder.empty() ? library : library / destination->folder;
  // Created before the source is looked for, and needed by the canonical comparison below, which
  // works on existing paths only.
  fs::create_directories(folder, ec);
  if (ec) return fail("create dir failed: " + os_error_text(ec));
  // Links are resolved, so the file is stored under its target's name, and a link into the library
  // is recognised as the library's own file.
  const fs::path source = fs::canonical(fs::path(item.path), ec);
  if (ec) return fail("source not found: " + os_error_text(ec));
  // Only the folder directly above the source counts. A file in "tables" dropped as a table is
  // refused, while the same file dropped as a sample is copied to "samples".
  if (const fs::path canonical_folder = fs::canonical(folder, ec); !ec && source.parent_path() == canonical_folder) {
    return fail("already in the library");
  }
  const auto bytes = read_file_bytes(source, destination->read_limit);
  if (!bytes) return fail("read failed: " + bytes.error());
  std::string stem = path_text(source.stem());
  if (stem.empty()) stem = "file";

  if (item.kind == "preset") return import_preset(folder, stem, *bytes);
  if (item.kind == "firmware") return import_firmware(folder, source, stem, *bytes);
  return import_wav(folder, stem, *bytes, item.kind == "table", method);
}

}  // namespace

void to_json(Json& j, const DropResult& result) {
  j = Json::object();
  j["file_name"] = result.file_name;
  j["kind"] = result.kind;
  j["ok"] = result.ok;
  // The key is present even when nothing was stored, with null as its value.
  j["saved"] = result.saved ? Json(*result.saved) : Json(nullptr);
  j["note"] = result.note;
}

Result<std::vector<DropResult>> import_dropped(const Result<fs::path>& app_data_dir, std::span<const DropItem> items,
                                               std::optional<std::string_view> method) {
  // Parsed before library_dir is called, so an unknown method leaves the disk untouched, even if
  // no item is a table.
  const auto table_method = storage::parse_table_method(method.value_or("auto"));
  if (!table_method) return fail(table_method.error());
  const auto library_folder = library::library_dir(app_data_dir);
  if (!library_folder) return fail(library_folder.error());
  std::vector<DropResult> results;
  // Each item adds exactly one result, so results and items match by position.
  for (const DropItem& item : items) {
    DropResult result;
    result.file_name = last_component_text(item.path);
    result.kind = item.kind;
    if (auto stored = import_item(*library_folder, item, *table_method)) {
      result.ok = true;
      result.saved = std::move(stored->saved);
      result.note = std::move(stored->note);
    } else {
      result.note = std::move(stored.error());
    }
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace vorlane::import
