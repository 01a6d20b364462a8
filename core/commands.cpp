/*
 * Holds the table of commands the page can call by name and the lookup into it. An entry joins a
 * name, a mode, a body and the typed arguments the body takes; the arguments are decoded from JSON
 * first, so a body sees only values of the right type and range. The bodies just forward to the
 * link, storage, firmware, library, history, import and diagnosis functions, handing them what
 * they need from the shared Context. The decoders at the top teach the argument layer the record
 * types that some commands take, and must stand ahead of the table that uses them.
 */
#include "core/commands.hpp"

#include <algorithm>

#include "core/firmware/drive_firmware.hpp"
#include "core/firmware/local_firmware.hpp"
#include "core/history/history_commands.hpp"
#include "core/history/restore_points.hpp"
#include "core/import/dropped_import.hpp"
#include "core/library/backups.hpp"
#include "core/library/capture_png.hpp"
#include "core/library/library_tags.hpp"
#include "core/library/preset_library.hpp"
#include "core/link/device_commands.hpp"
#include "core/link/notifications.hpp"
#include "core/link/streams.hpp"
#include "core/os/os.hpp"
#include "core/storage/local_wavs.hpp"
#include "core/storage/slots.hpp"
#include "core/storage/wave_preview.hpp"

namespace vorlane::args {

// Decodes one parameter record: `id` from 0 to 65535 and `value` from 0 to 255. Errors gain their
// place as they pass outwards: if the second record of a list lacks its value, field() says
// "missing key `value`" and the vector decoder makes it "element 1: missing key `value`". The
// first fault ends the decoding, so a bad `id` hides a bad `value`.
template <>
struct Decoder<link::ParamValue> {
  static Result<link::ParamValue> decode(const Json& v) {
    // Checked ahead of the keys because a lookup in a non-object finds nothing, and the error
    // would then speak of a missing key instead of the wrong type.
    if (!v.is_object()) return fail("expected an object with `id` and `value`, got " + describe(v));
    auto id = field<uint16_t>(v, "id");
    if (!id) return fail(id.error());
    auto value = field<uint8_t>(v, "value");
    if (!value) return fail(value.error());
    return link::ParamValue{*id, *value};
  }
};

// The conversion lives with the backup code; this only makes the type usable inside an Arg, here
// as the elements of a vector.
template <>
struct Decoder<library::BackupFileIn> {
  static Result<library::BackupFileIn> decode(const Json& v) { return library::backup_file_in_from_json(v); }
};

// Checks that both keys are present and are strings, no more. Which words `kind` may hold is not
// tested here, so an unknown one gets as far as import_dropped.
template <>
struct Decoder<import::DropItem> {
  static Result<import::DropItem> decode(const Json& v) {
    if (!v.is_object()) return fail("expected an object with `path` and `kind`, got " + describe(v));
    auto path = field<std::string>(v, "path");
    if (!path) return fail(path.error());
    auto kind = field<std::string>(v, "kind");
    if (!kind) return fail(kind.error());
    return import::DropItem{std::move(*path), std::move(*kind)};
  }
};

}  // namespace vorlane::args

namespace vorlane::commands {

namespace {

using args::Arg;
using args::Bytes;
using std::optional;
using std::string;

// Lists the commands in no order that matters, since lookup is by name. Every entry that uses
// c.drive is Mode::worker, so a slow disk does not hold up the page's other messages; keep to that
// for new ones. Entries that talk to the pedal through c.hid are Mode::main, except screen_capture
// and connection_diagnosis. An optional argument may be missing or null and arrives as an empty
// optional; leaving out any other is an error.
std::vector<Command> build_table() {
  // The vector copies its entries out of an initializer list, so a Command must stay copyable: a
  // body cannot capture a move-only value.
  return {
      command("list_hid_devices", Mode::main, [](Context& c) { return c.hid.list_devices(); }),
      command(
          "connect", Mode::main, [](Context& c, optional<string> path) { return c.hid.connect(path); },
          Arg<optional<string>>{"path"}),
      command("disconnect", Mode::main,
              [](Context& c) -> Status {
                // disconnect() gives nothing to return, so the body reports success itself, which
                // the page sees as "ok":null. The return type is spelled out because `return {}`
                // alone has no type to deduce.
                c.hid.disconnect();
                return {};
              }),
      command(
          "echo", Mode::main, [](Context& c, Bytes payload) { return link::echo(c.hid, payload); },
          Arg<Bytes>{"payload"}),
      command("device_info", Mode::main, [](Context& c) { return link::device_info(c.hid); }),
      command(
          "preset_meta_read", Mode::main, [](Context& c, uint8_t slot) { return link::preset_meta_read(c.hid, slot); },
          Arg<uint8_t>{"slot"}),
      command(
          "preset_read", Mode::main, [](Context& c, uint8_t slot) { return link::preset_read(c.hid, slot); },
          Arg<uint8_t>{"slot"}),
      command(
          "preset_write", Mode::main,
          [](Context& c, uint8_t slot, Bytes vps, optional<string> op) {
            // Goes through the history layer, which takes the app data folder beside the link,
            // whereas edit_buffer_write calls the link directly. Calling link functions here
            // instead would bypass that layer.
            return history::preset_write(c.folders.app_data(), c.hid, slot, vps, op);
          },
          Arg<uint8_t>{"slot"}, Arg<Bytes>{"vps"}, Arg<optional<string>>{"op"}),
      command(
          "preset_recall", Mode::main,
          [](Context& c, uint8_t slot, uint8_t footswitch) { return link::preset_recall(c.hid, slot, footswitch); },
          Arg<uint8_t>{"slot"}, Arg<uint8_t>{"footswitch"}),
      command("edit_buffer_read", Mode::main, [](Context& c) { return link::edit_buffer_read(c.hid); }),
      command(
          "edit_buffer_write", Mode::main, [](Context& c, Bytes vps) { return link::edit_buffer_write(c.hid, vps); },
          Arg<Bytes>{"vps"}),
      command("bank_assign_read", Mode::main, [](Context& c) { return link::bank_assign_read(c.hid); }),
      command(
          "bank_assign_write", Mode::main,
          [](Context& c, uint8_t bank, Bytes assigns) { return link::bank_assign_write(c.hid, bank, assigns); },
          Arg<uint8_t>{"currentBank"}, Arg<Bytes>{"assigns"}),
      command("mode_switch_to_storage", Mode::main, [](Context& c) { return link::mode_switch_to_storage(c.hid); }),
      command("reboot", Mode::main, [](Context& c) { return link::reboot(c.hid); }),
      command(
          "engage_ctrl", Mode::main, [](Context& c, bool engage) { return link::engage_ctrl(c.hid, engage); },
          Arg<bool>{"engage"}),
      command("status_read", Mode::main, [](Context& c) { return link::status_read(c.hid); }),
      command("msc_eject", Mode::worker, [](Context& c) { return c.drive->msc_eject(); }),
      command("msc_status", Mode::worker, [](Context& c) { return c.drive->msc_status(); }),
      command(
          "storage_slots", Mode::worker, [](Context& c, string kind) { return storage::storage_slots(*c.drive, kind); },
          Arg<string>{"kind"}),
      command(
          "storage_export_slot", Mode::worker,
          [](Context& c, string kind, uint8_t slot) {
            // `slot` is known to be from 0 to 255 and `kind` to be some string. Any narrower limit
            // on either has to be kept by the storage function, as in the other storage entries.
            // The folder is asked for on every call and its result is passed on as it comes,
            // without a test for an empty one.
            return storage::storage_export_slot(c.folders.app_data(), *c.drive, kind, slot);
          },
          Arg<string>{"kind"}, Arg<uint8_t>{"slot"}),
      command(
          "storage_local_list", Mode::worker,
          [](Context& c, string kind, optional<string> method) {
            // The only entry given c.previews and c.post. The previews are dereferenced without a
            // check, so the Context must hold them before this command can run.
            return storage::storage_local_list(c.folders.app_data(), *c.previews, c.post, kind, method);
          },
          Arg<string>{"kind"}, Arg<optional<string>>{"method"}),
      command(
          "storage_import_wav", Mode::worker,
          [](Context& c, string kind, uint8_t slot, string path, optional<string> method) {
            // c.events lets the call send events to the page besides its one reply;
            // storage_fw_install is the other entry that gets it.
            return storage::storage_import_wav(c.folders.app_data(), *c.drive, c.events, kind, slot, path, method);
          },
          Arg<string>{"kind"}, Arg<uint8_t>{"slot"}, Arg<string>{"path"}, Arg<optional<string>>{"method"}),
      command(
          "storage_delete_slot", Mode::worker,
          [](Context& c, string kind, uint8_t slot) { return storage::storage_delete_slot(*c.drive, kind, slot); },
          Arg<string>{"kind"}, Arg<uint8_t>{"slot"}),
      command(
          "storage_local_reveal", Mode::main,
          [](Context& c, string kind) {
            // `reveal` is handed over as a function, not called here, so a Context with other
            // folders can put something else in place of the system's file manager.
            return storage::storage_local_reveal(c.folders.app_data(), c.folders.reveal, kind);
          },
          Arg<string>{"kind"}),
      command(
          "storage_local_preview", Mode::worker,
          [](Context& c, string kind, string path, optional<string> method) {
            // Works from a path and the app data folder, so unlike storage_slot_preview it needs
            // no drive.
            return storage::storage_local_preview(c.folders.app_data(), kind, path, method);
          },
          Arg<string>{"kind"}, Arg<string>{"path"}, Arg<optional<string>>{"method"}),
      command(
          "storage_slot_preview", Mode::worker,
          [](Context& c, string kind, uint8_t slot) { return storage::storage_slot_preview(*c.drive, kind, slot); },
          Arg<string>{"kind"}, Arg<uint8_t>{"slot"}),
      command("storage_fw_status", Mode::worker, [](Context& c) { return firmware::storage_fw_status(*c.drive); }),
      command("storage_fw_local_list", Mode::worker,
              [](Context& c) { return firmware::storage_fw_local_list(c.folders.app_data()); }),
      command(
          "storage_fw_install", Mode::worker,
          [](Context& c, string path) {
            return firmware::storage_fw_install(c.folders.app_data(), *c.drive, c.events, path);
          },
          Arg<string>{"path"}),
      command("storage_fw_clear", Mode::worker, [](Context& c) { return firmware::storage_fw_clear(*c.drive); }),
      command("storage_fw_local_reveal", Mode::main,
              [](Context& c) { return firmware::storage_fw_local_reveal(c.folders.app_data(), c.folders.reveal); }),
      command(
          "import_dropped", Mode::worker,
          [](Context& c, std::vector<import::DropItem> items, optional<string> method) {
            // One bad item refuses the whole call before anything is imported: a second item
            // without its kind gives "element 1: missing key `kind`". An empty list decodes
            // without error and does reach the import.
            return import::import_dropped(c.folders.app_data(), items, method);
          },
          Arg<std::vector<import::DropItem>>{"items"}, Arg<optional<string>>{"method"}),
      command(
          "param_set", Mode::main,
          [](Context& c, std::vector<link::ParamValue> params) { return link::param_set(c.hid, params); },
          Arg<std::vector<link::ParamValue>>{"params"}),
      command(
          "param_get", Mode::main, [](Context& c, std::vector<uint16_t> ids) { return link::param_get(c.hid, ids); },
          Arg<std::vector<uint16_t>>{"ids"}),
      command(
          "stream_subscribe", Mode::main,
          [](Context& c, uint8_t stream, bool enable, uint8_t rate_div) {
            // Args match the lambda's parameters by position, and their keys are the page's
            // spelling: `rateDiv` fills rate_div. The stream and the divider are both bytes, so
            // swapping their Args would still compile and exchange the two values. A divider of 0
            // passes the decoder.
            return link::stream_subscribe(c.hid, stream, enable, rate_div);
          },
          Arg<uint8_t>{"streamId"}, Arg<bool>{"enable"}, Arg<uint8_t>{"rateDiv"}),
      command("screen_capture", Mode::worker, [](Context& c) { return link::screen_capture(c.hid); }),
      command(
          "save_vps", Mode::main,
          [](Context& c, Bytes vps, string name) { return library::save_vps(c.folders.downloads(), vps, name); },
          Arg<Bytes>{"vps"}, Arg<string>{"name"}),
      command(
          "save_capture_png", Mode::main,
          [](Context& c, Bytes png, string name) {
            // Writes to the downloads folder, as save_vps does, while the library commands work in
            // the app data folder.
            return library::save_capture_png(c.folders.downloads(), png, name);
          },
          Arg<Bytes>{"png"}, Arg<string>{"name"}),
      command("library_list", Mode::main, [](Context& c) { return library::library_list(c.folders.app_data()); }),
      command(
          "library_save", Mode::main,
          [](Context& c, Bytes vps, string name) { return library::library_save(c.folders.app_data(), vps, name); },
          Arg<Bytes>{"vps"}, Arg<string>{"name"}),
      command(
          "library_overwrite", Mode::main,
          [](Context& c, string file_name, Bytes vps, optional<string> op) {
            // Overwriting, deleting and renaming a library file go through history, with an
            // optional `op`; library_save goes straight to the library and takes none.
            return history::library_overwrite(c.folders.app_data(), file_name, vps, op);
          },
          Arg<string>{"fileName"}, Arg<Bytes>{"vps"}, Arg<optional<string>>{"op"}),
      command("library_reveal", Mode::main,
              [](Context& c) { return library::library_reveal(c.folders.app_data(), c.folders.reveal); }),
      command(
          "library_delete", Mode::main,
          [](Context& c, string file_name, optional<string> op) {
            return history::library_delete(c.folders.app_data(), file_name, op);
          },
          Arg<string>{"fileName"}, Arg<optional<string>>{"op"}),
      command(
          "library_rename", Mode::main,
          [](Context& c, string file_name, Bytes vps, string name, optional<string> op) {
            // Takes the preset's bytes as well as both names. The current file name comes first
            // and the new name after the bytes; both are strings, so the compiler would not notice
            // them exchanged.
            return history::library_rename(c.folders.app_data(), file_name, vps, name, op);
          },
          Arg<string>{"fileName"}, Arg<Bytes>{"vps"}, Arg<string>{"name"}, Arg<optional<string>>{"op"}),
      command(
          "backup_save_all", Mode::worker,
          [](Context& c, string stamp, std::vector<library::BackupFileIn> files, string manifest,
             optional<string> name) {
            // The manifest must come as a string: a page that sends it as a JSON object is refused
            // with "expected a string". All files arrive in this one message, decoded into memory
            // before the body runs. Of the backup commands only this one is a worker.
            return library::backup_save_all(c.folders.app_data(), stamp, files, manifest, name);
          },
          Arg<string>{"stamp"}, Arg<std::vector<library::BackupFileIn>>{"files"}, Arg<string>{"manifest"},
          Arg<optional<string>>{"name"}),
      command("backup_list", Mode::main, [](Context& c) { return library::backup_list(c.folders.app_data()); }),
      command(
          "backup_read", Mode::main,
          [](Context& c, string dir_name) { return library::backup_read(c.folders.app_data(), dir_name); },
          Arg<string>{"dirName"}),
      command(
          "backup_delete", Mode::main,
          [](Context& c, string dir_name) { return library::backup_delete(c.folders.app_data(), dir_name); },
          Arg<string>{"dirName"}),
      command("connection_diagnosis", Mode::worker,
              [](Context& c) { return diagnosis::connection_diagnosis(c.hid, *c.drive, c.system_roots); }),
      command(
          "history_list", Mode::worker,
          [](Context& c, optional<string> target) { return history::history_list(c.folders.app_data(), target); },
          Arg<optional<string>>{"target"}),
      command(
          "history_read", Mode::worker,
          [](Context& c, string hash) { return history::history_read(c.folders.app_data(), hash); },
          Arg<string>{"hash"}),
      command("library_tags_read", Mode::main,
              [](Context& c) { return library::library_tags_read(c.folders.app_data()); }),
      command(
          "library_tags_write", Mode::main,
          [](Context& c, string file_name, bool favourite, std::vector<string> tags) {
            // `tags` is not optional, so a file without tags needs an empty array, not a missing
            // key. `favourite` must be true or false; a 1 is refused.
            return library::library_tags_write(c.folders.app_data(), file_name, favourite, tags);
          },
          Arg<string>{"fileName"}, Arg<bool>{"favourite"}, Arg<std::vector<string>>{"tags"}),
  };
}

}  // namespace

// Gives the functions themselves, not their results, so a folder is looked up each time a command
// asks for it. The order must follow the fields of Folders: app data, downloads, reveal.
Folders system_folders() { return {os::app_data_dir, os::downloads_dir, os::reveal_folder}; }

const std::vector<Command>& command_table() {
  // Built on the first call, which C++ makes safe even when several threads arrive at once, and
  // never changed afterwards. Pointers into it therefore stay good while the program runs.
  static const std::vector<Command> table = build_table();
  return table;
}

// Returns null for an unknown name, so callers must test the result. Otherwise the pointer leads
// into the static table: it must not be deleted and may be kept.
const Command* find_command(std::string_view name) {
  const auto& table = command_table();
  // Compares whole names, case included, and stops at the first match, so a second entry with the
  // same name would never be reached.
  auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace vorlane::commands
