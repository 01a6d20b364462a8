#include "core/commands.hpp"

#include <algorithm>

#include "core/firmware/drive_firmware.hpp"
#include "core/firmware/local_firmware.hpp"
#include "core/library/dropped_import.hpp"
#include "core/link/device_commands.hpp"
#include "core/link/notifications.hpp"
#include "core/platform/os.hpp"

namespace vorlane::args {

template <>
struct Decoder<link::ParamValue> {
  static Result<link::ParamValue> decode(const Json& v) {
    if (!v.is_object()) return fail("expected an object with `id` and `value`, got " + describe(v));
    auto id = field<uint16_t>(v, "id");
    if (!id) return fail(id.error());
    auto value = field<uint8_t>(v, "value");
    if (!value) return fail(value.error());
    return link::ParamValue{*id, *value};
  }
};

template <>
struct Decoder<library::DropItem> {
  static Result<library::DropItem> decode(const Json& v) {
    if (!v.is_object()) return fail("expected an object with `path` and `kind`, got " + describe(v));
    auto path = field<std::string>(v, "path");
    if (!path) return fail(path.error());
    auto kind = field<std::string>(v, "kind");
    if (!kind) return fail(kind.error());
    return library::DropItem{std::move(*path), std::move(*kind)};
  }
};

}  // namespace vorlane::args

namespace vorlane::commands {

namespace {

using args::Arg;
using args::Bytes;
using std::optional;
using std::string;

std::vector<Command> build_table() {
  return {
      command("list_hid_devices", Mode::main, [](Context& c) { return c.hid.list_devices(); }),
      command(
          "connect", Mode::main, [](Context& c, optional<string> path) { return c.hid.connect(path); },
          Arg<optional<string>>{"path"}),
      command("disconnect", Mode::main,
              [](Context& c) -> Status {
                c.hid.disconnect();
                return {};
              }),
      command(
          "echo", Mode::main, [](Context& c, Bytes payload) { return link::echo(c.hid, payload); },
          Arg<Bytes>{"payload"}),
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
          [](Context& c, std::vector<library::DropItem> items, optional<string> method) {
            return library::import_dropped(c.folders.app_data(), items, method);
          },
          Arg<std::vector<library::DropItem>>{"items"}, Arg<optional<string>>{"method"}),
  };
}

}  // namespace

Folders system_folders() { return {platform::app_data_dir, platform::downloads_dir, platform::reveal_folder}; }

const std::vector<Command>& command_table() {
  static const std::vector<Command> table = build_table();
  return table;
}

const Command* find_command(std::string_view name) {
  const auto& table = command_table();
  auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == name; });
  return it == table.end() ? nullptr : &*it;
}

}  // namespace vorlane::commands
