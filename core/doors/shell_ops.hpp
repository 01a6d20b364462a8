#pragma once
// The shell operations every front door answers beside the core's commands: the version, the page's ready
// notice, opening a web link in the system browser, and restarting the program.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace vorlane {
class Bridge;
}

namespace vorlane::doors {

// How this process was started, read at start-up: a self-update may replace the executable file later, and
// a restart must run the new one.
struct Relaunch {
  std::string program;            // full path of the executable file
  std::vector<std::string> args;  // the arguments after the program name
};

Relaunch relaunch_of(int argc, char** argv);

// Replaces this process with a fresh run of the same program and arguments; returns only on failure, with the
// OS error text. Descriptors of this run are not passed on.
Status relaunch(const Relaunch& how);

// Only http and https links go to the system browser; anything else is refused with the text given here.
Status check_web_url(std::string_view url);

// check_web_url, then xdg-open (Linux) or open (macOS) with the URL as its one argument.
Status open_web_url(std::string_view url);

struct ShellHooks {
  std::function<void()> on_ready;  // the page has loaded and is wired
  Relaunch relaunch;
};

// "app.version", "app.ready", "app.open_url" {url}, "app.restart".
void add_shell_ops(Bridge& bridge, const ShellHooks& hooks);

}  // namespace vorlane::doors
