#pragma once
// The command table: every command the interface may invoke, by name, with
// its arguments decoded before its body runs.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/args.hpp"
#include "core/diagnosis/connection_diagnosis.hpp"
#include "core/events.hpp"
#include "core/json.hpp"
#include "core/link/link.hpp"
#include "core/result.hpp"
#include "core/storage/conversion_cache.hpp"
#include "core/storage/drive.hpp"
#include "core/work_sharing.hpp"

namespace vorlane::commands {

enum class Mode { main, worker };

// The user's folders as the OS gives them; tests put temporary folders here.
struct Folders {
  std::function<Result<std::filesystem::path>()> app_data;
  std::function<Result<std::filesystem::path>()> downloads;
  std::function<Status(const std::filesystem::path&)> reveal;
};

// The operating system's own folders and file manager.
Folders system_folders();

// What command bodies reach: the shared link state, the event sink and the folders.
struct Context {
  link::HidState& hid;
  EventSink& events;
  Folders folders;
  // The pedal's drive: the system's, or the virtual pedal's when simulating.
  std::shared_ptr<storage::Drive> drive = storage::system_drive();
  // Where the connection diagnosis reads the system's facts.
  diagnosis::SystemRoots system_roots{};
  // Conversion previews of the local WAV list, kept across calls by the files' versions and contents.
  std::shared_ptr<storage::ConversionCache> previews = std::make_shared<storage::ConversionCache>();
  // Hands a job to the command pool, for a command that shares its work out; the dispatcher fills it in.
  PostJob post = [](std::function<void()>) {};
};

struct Command {
  std::string_view name;
  Mode mode;
  std::function<Result<Json>(Context&, const Json& args)> run;
};

const std::vector<Command>& command_table();
const Command* find_command(std::string_view name);

namespace detail {

inline Result<Json> to_result(Status r) {
  if (!r) return fail(r.error());
  return Json(nullptr);
}

template <class T>
Result<Json> to_result(Result<T> r) {
  if (!r) return fail(r.error());
  return Json(std::move(*r));
}

template <class T>
Result<Json> to_result(Result<std::optional<T>> r) {
  if (!r) return fail(r.error());
  return *r ? Json(std::move(**r)) : Json(nullptr);
}

}  // namespace detail

// Builds a command whose body takes the decoded arguments in the order given.
template <class... A, class F>
Command command(std::string_view name, Mode mode, F body, args::Arg<A>... arg) {
  return {name, mode, [=](Context& ctx, const Json& json) -> Result<Json> {
            // Braced initialisation decodes the arguments left to right.
            std::tuple<Result<A>...> decoded{args::take<A>(json, arg.key, name)...};
            std::optional<std::string> error;
            std::apply([&](auto&... r) { ((error = !error && !r ? std::optional(r.error()) : error), ...); }, decoded);
            if (error) return fail(*error);
            return std::apply([&](auto&... r) { return detail::to_result(body(ctx, std::move(*r)...)); }, decoded);
          }};
}

}  // namespace vorlane::commands
