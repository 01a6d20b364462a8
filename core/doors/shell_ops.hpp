#pragma once
// The shell operations every front door answers beside the core's commands: the version, the page's ready
// notice, opening a web link in the system browser, restarting the program, and the window's file chooser.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge.hpp"
#include "core/result.hpp"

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

// What "app.choose_files" asks for: files with one of the extensions `kinds` (any file when there are none), or
// folders; several at once.
struct FileChoice {
  std::string title;
  std::vector<std::string> kinds;  // extensions without the dot, matched in any ASCII case
  bool folders = false;
};

inline constexpr size_t kMaxChooserTitle = 200;  // characters

// {title?: string or null, kinds: array of extensions (1-16 ASCII letters and digits each), folders: boolean}.
// A missing or blank title becomes "Choose files" or "Choose folders".
Result<FileChoice> file_choice_from_args(const Json& args);

// Shows a chooser and answers with the full paths picked, or [] when the player cancels.
using ChooseFiles = std::function<void(const FileChoice& choice, Bridge::Reply reply)>;

struct ShellHooks {
  std::function<void()> on_ready;  // the page has loaded and is wired
  Relaunch relaunch;
  ChooseFiles choose_files;  // the window's; a door without one refuses "app.choose_files"
};

// "app.version", "app.ready", "app.open_url" {url}, "app.restart", "app.choose_files" {title?, kinds, folders}.
void add_shell_ops(Bridge& bridge, const ShellHooks& hooks);

}  // namespace vorlane::doors
