// vorlane-librarian [--simulate] [--stdio | --serve [--port N]] [--log-events] [--version] [FILE...]
//   (no door flag)  the native window; a build without one (VORLANE_WINDOW off, as on macOS) serves the page
//                   as --serve does, and says so
//   --stdio         bridge messages one per line on standard input and output
//   --serve         the page and its bridge for a browser, on 127.0.0.1
//   --log-events    window and --serve: every event to the page is also written on standard output
//   --load-events N window and --serve: N made-up events a second, each the size of a scope frame ("bench://load"),
//                   for measuring the doors under a busy pedal
//   FILE...         files to import as if dropped on the window (what the desktop passes on a double-click);
//                   after "--" every argument is a file

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "core/app.hpp"
#include "core/bridge.hpp"
#include "core/doors/event_tee.hpp"
#include "core/doors/shell_ops.hpp"
#include "core/doors/sim_ops.hpp"
#include "core/doors/stdio_door.hpp"
#include "core/doors/update_ops.hpp"
#include "core/doors/upload_staging.hpp"
#include "core/doors/web_bridge.hpp"
#include "core/os/os.hpp"
#if VORLANE_WINDOW
#include "core/doors/gtk_window.hpp"
#endif

namespace {

using namespace vorlane;

enum class Door { window, stdio, serve };

struct Flags {
  Door door = Door::window;
  bool simulate = false;
  bool log_events = false;
  std::uint16_t port = 0;
  unsigned load_events = 0;
  std::vector<std::string> options;          // as given, without the files: a restart passes these on
  std::vector<std::filesystem::path> files;  // full paths
};

constexpr const char* kUsage =
    "usage: vorlane-librarian [--simulate] [--stdio | --serve [--port N]] [--log-events] [--load-events N] "
    "[--version] [FILE...]\n";

const auto kStarted = std::chrono::steady_clock::now();

// A line on standard error when the page is wired; tests and the start-up figure wait for it.
void report_ready() {
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - kStarted;
  fmt::print(stderr, "vorlane-librarian: page ready ({:.3f} s after start)\n", since.count());
}

int run_stdio(const Flags& flags, doors::ShellHooks hooks) {
  LineWriter out(std::cout);
  doors::Updates updates(update::built_in_update_settings(flags.simulate), hooks.relaunch.program, out);
  App app({.simulate = flags.simulate, .opened_files = flags.files}, out);
  Bridge bridge(app.dispatcher(), [&out](std::string text) { out.write(text); });
  hooks.on_ready = [&app] { app.page_ready(); };
  doors::add_shell_ops(bridge, hooks);
  doors::add_update_ops(bridge, updates);
  doors::add_sim_ops(bridge, app);
  return run_stdio(bridge, std::cin);
}

// The stream of made-up events of --load-events; stops when destroyed.
std::jthread event_load(EventSink& events, unsigned rate) {
  if (rate == 0) return {};
  return std::jthread([&events, rate](std::stop_token stop) {
    Json samples = Json::array();
    for (int i = 0; i < 128; ++i) samples.push_back((i * 37) % 256);
    const auto period = std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
    auto next = std::chrono::steady_clock::now();
    for (std::uint64_t n = 0; !stop.stop_requested(); ++n) {
      events.emit("bench://load", Json{{"n", n}, {"samples", samples}});
      next += period;
      std::this_thread::sleep_until(next);
    }
  });
}

Result<std::filesystem::path> staging_dir() {
  auto dir = os::app_data_dir();
  if (!dir) return fail("app data dir: " + dir.error());
  return *dir / "staging";
}

#if VORLANE_WINDOW
int run_window(const Flags& flags, doors::ShellHooks hooks) {
  auto shell = doors::GtkShell::open();
  if (!shell) {
    fmt::print(stderr, "vorlane-librarian: {}\n", shell.error());
    return 1;
  }
  std::optional<LineWriter> log;
  if (flags.log_events) log.emplace(std::cout);
  doors::EventTee events((*shell)->page(), log ? &*log : nullptr);
  doors::Updates updates(update::built_in_update_settings(flags.simulate), hooks.relaunch.program, events);
  App app({.simulate = flags.simulate, .opened_files = flags.files}, events);
  Bridge bridge(app.dispatcher(), [&page = (*shell)->page()](std::string text) { page.send(std::move(text)); });
  hooks.on_ready = [&app] {
    report_ready();
    app.page_ready();
  };
  hooks.choose_files = [&gtk = **shell](const doors::FileChoice& choice, Bridge::Reply reply) {
    gtk.choose_files(choice, std::move(reply));
  };
  doors::add_shell_ops(bridge, hooks);
  doors::add_update_ops(bridge, updates);
  doors::add_sim_ops(bridge, app);
  const std::jthread load = event_load(events, flags.load_events);
  return (*shell)->run(bridge, events);
}
#endif

int run_serve(const Flags& flags, doors::ShellHooks hooks) {
  doors::MainQueue main_queue;
  auto server = doors::WebBridge::listen(flags.port, main_queue);
  if (!server) {
    fmt::print(stderr, "vorlane-librarian: {}\n", server.error());
    return 1;
  }
  LineWriter log(std::cout);  // the page's URL, then the events of --log-events
  doors::EventTee events(**server, flags.log_events ? &log : nullptr);
  doors::Updates updates(update::built_in_update_settings(flags.simulate), hooks.relaunch.program, events);
  App app({.simulate = flags.simulate, .opened_files = flags.files}, events);
  if (auto staging = staging_dir()) {
    doors::prune_staging(*staging, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  }
  hooks.on_ready = [&app] {
    report_ready();
    app.page_ready();
  };
  (*server)->start(
      [&app, &updates, hooks](Bridge::Send send) {
        auto bridge = std::make_unique<Bridge>(app.dispatcher(), std::move(send));
        doors::add_shell_ops(*bridge, hooks);
        doors::add_update_ops(*bridge, updates);
        doors::add_sim_ops(*bridge, app);
        return bridge;
      },
      {.staging_dir = staging_dir, .events = &events});
  log.write((*server)->page_url());
  const std::jthread load = event_load(events, flags.load_events);
  main_queue.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Flags flags;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (only_files || !arg.starts_with("-")) {
      // Relative to where the program was started; the import runs later, on a worker.
      std::error_code ec;
      const std::filesystem::path full = std::filesystem::absolute(argv[i], ec);
      flags.files.push_back(ec ? std::filesystem::path(argv[i]) : full);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    flags.options.emplace_back(arg);
    if (arg == "--stdio") {
      flags.door = Door::stdio;
    } else if (arg == "--serve") {
      flags.door = Door::serve;
    } else if ((arg == "--port" || arg == "--load-events") && i + 1 < argc) {
      const std::string_view value = argv[++i];
      flags.options.emplace_back(value);
      const bool port = arg == "--port";
      std::uint64_t number = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      const std::uint64_t most = port ? 65535 : 10000;
      if (ec != std::errc() || end != value.data() + value.size() || number > most) {
        fmt::print(stderr, "vorlane-librarian: {} needs a number from 0 to {}, got {}\n", arg, most, value);
        return 2;
      }
      if (port) {
        flags.port = static_cast<std::uint16_t>(number);
      } else {
        flags.load_events = static_cast<unsigned>(number);
      }
    } else if (arg == "--simulate") {
      flags.simulate = true;
    } else if (arg == "--log-events") {
      flags.log_events = true;
    } else if (arg == "--version") {
      fmt::print("{} {}\n", kProductName, kVersion);
      return 0;
    } else {
      fmt::print(stderr, "vorlane-librarian: unknown option {}\n{}", arg, kUsage);
      return 2;
    }
  }
  std::ios::sync_with_stdio(false);
  doors::ShellHooks hooks{.on_ready = nullptr, .relaunch = doors::relaunch_of(argc, argv)};
  // A restart after an update must not import the files named at start a second time.
  hooks.relaunch.args = flags.options;
  switch (flags.door) {
    case Door::stdio: return run_stdio(flags, hooks);
    case Door::serve: return run_serve(flags, hooks);
    case Door::window:
#if VORLANE_WINDOW
      return run_window(flags, hooks);
#else
      fmt::print(stderr,
                 "vorlane-librarian: this build has no window: serving the page for a browser instead "
                 "(--serve); open the URL below\n");
      return run_serve(flags, hooks);
#endif
  }
  return 2;
}
