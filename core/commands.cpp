#include "core/commands.hpp"

#include <algorithm>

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
