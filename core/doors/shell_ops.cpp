/*
 * Checks the arguments of the page's shell requests and carries them out through the operating
 * system or the hooks a door supplies. add_shell_ops binds each operation to a helper here, and a
 * helper's failure text becomes the operation's error. The restart data is gathered by relaunch_of
 * beforehand and copied into the operation, so a later restart does not look up the executable
 * again.
 */
#include "core/doors/shell_ops.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#else
#include <linux/close_range.h>
#endif

#include <fmt/format.h>

#include "core/app.hpp"
#include "core/bridge.hpp"
#include "core/library/player_label.hpp"
#include "core/os/os.hpp"
#include "core/text.hpp"

namespace vorlane::doors {

namespace {

constexpr size_t kMaxUrlLength = 8192;
constexpr size_t kMaxKindLength = 16;
constexpr size_t kMaxKinds = 16;

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

std::string own_executable(const char* argv0) {
#if defined(__APPLE__)
  std::array<char, PATH_MAX> raw{};
  uint32_t size = raw.size();
  std::array<char, PATH_MAX> real{};
  // Both calls must succeed; otherwise argv0 is used exactly as it was given.
  if (_NSGetExecutablePath(raw.data(), &size) == 0 && ::realpath(raw.data(), real.data())) return real.data();
  return argv0;
#else
  // The file this process runs now; /proc/self/exe itself would keep naming it after an update replaced it.
  std::array<char, PATH_MAX> path{};
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n > 0) return std::string(path.data(), static_cast<size_t>(n));
  return argv0;
#endif
}

Result<std::string> string_arg(const Json& args, std::string_view op, std::string_view key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return fail(fmt::format("`{}` needs a string `{}`", op, key));
  return it->get<std::string>();
}

}  // namespace

// An argc of 0 is allowed and gives an empty fallback name and no arguments. The strings are
// copied, so the result does not depend on argv afterwards.
Relaunch relaunch_of(int argc, char** argv) {
  Relaunch how{own_executable(argc > 0 ? argv[0] : ""), {}};
  for (int i = 1; i < argc; ++i) how.args.emplace_back(argv[i]);
  return how;
}

// The pointer array borrows the strings in `how`, which must stay unchanged until execv, and ends
// with the null that execv requires. Descriptors from 3 up are marked close-on-exec rather than
// closed, so they remain open here if the exec fails; 0, 1 and 2 pass to the new run.
Status relaunch(const Relaunch& how) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(how.program.c_str()));
  for (const std::string& arg : how.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The new run opens its own window, sockets and device; it must not inherit ours (a fixed --port would
  // still be held by the old listening socket).
#if defined(__APPLE__)
  for (int fd = 3, limit = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < limit && fd < 65536; ++fd) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
#else
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
  ::execv(how.program.c_str(), argv.data());
  // execv returns only on failure, so no test of its result is needed; errno is read before
  // anything else can change it.
  return fail("restart failed: " + os_error_text(errno));
}

Status check_web_url(std::string_view url) {
  if (url.size() > kMaxUrlLength)
    return fail(fmt::format("refused to open a link longer than {} bytes", kMaxUrlLength));
  const bool web = starts_with_ascii_ci(url, "http://") || starts_with_ascii_ci(url, "https://");
  const size_t host = url.find("://") + 3;
  bool plain = true;
  // Spaces, control characters and DEL are refused. The cast keeps UTF-8 bytes above 0x7F from
  // counting as negative, and so as controls, where char is signed.
  for (const char c : url) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
  if (!web || host >= url.size() || url[host] == '/' || !plain) {
    return fail(fmt::format("refused to open {}: only http and https links are opened", quoted_form(url)));
  }
  return {};
}

Status open_web_url(std::string_view url) {
  if (auto checked = check_web_url(url); !checked) return checked;
#if defined(__APPLE__)
  const std::string opener = "open";
#else
  const std::string opener = "xdg-open";
#endif
  // The check above guarantees that this argument begins with http, so the opener cannot take it
  // for an option.
  const std::array<std::string, 1> args{std::string(url)};
  if (auto started = os::start_program(opener, args); !started) {
    return fail(fmt::format("could not start {}: {}", opener, started.error()));
  }
  return {};
}

// Arguments are checked in the order title, kinds, folders, and the first bad one decides the
// error.
Result<FileChoice> file_choice_from_args(const Json& args) {
  FileChoice choice;
  const auto title = args.find("title");
  if (title != args.end() && !title->is_null()) {
    if (!title->is_string()) return fail("`app.choose_files` needs a string or null `title`");
    const library::PlayerLabel label = library::player_label(title->get<std::string>());
    if (label.has_control) return fail("`app.choose_files`: the title holds a control character");
    if (label.characters > kMaxChooserTitle) {
      return fail(fmt::format("`app.choose_files`: the title is longer than {} characters", kMaxChooserTitle));
    }
    choice.title = label.text;
  }
  const auto kinds = args.find("kinds");
  // `kinds` must be present, but an empty array passes, since all_of holds for no elements; it
  // means any file.
  if (kinds == args.end() || !kinds->is_array() || !std::ranges::all_of(*kinds, &Json::is_string)) {
    return fail("`app.choose_files` needs an array of extensions `kinds`, such as [\"vps\"]");
  }
  if (kinds->size() > kMaxKinds) return fail(fmt::format("`app.choose_files` takes at most {} kinds", kMaxKinds));
  for (const Json& kind : *kinds) {
    const std::string& text = kind.get_ref<const std::string&>();
    const bool plain = std::ranges::all_of(
        text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    // The empty text needs its own test, because `plain` is true for it. Letters and digits alone
    // keep pattern characters such as "*" and "[" out of the chooser's filter.
    if (text.empty() || text.size() > kMaxKindLength || !plain) {
      return fail(fmt::format("`app.choose_files`: {} is no extension (1 to {} ASCII letters and digits)",
                              quoted_form(text), kMaxKindLength));
    }
    choice.kinds.push_back(text);
  }
  const auto folders = args.find("folders");
  if (folders == args.end() || !folders->is_boolean()) return fail("`app.choose_files` needs true or false `folders`");
  choice.folders = folders->get<bool>();
  // The default waits until here because its wording depends on `folders`.
  if (choice.title.empty()) choice.title = choice.folders ? "Choose folders" : "Choose files";
  return choice;
}

// The hooks are copied into the operations, so `hooks` itself need not outlive this call.
void add_shell_ops(Bridge& bridge, const ShellHooks& hooks) {
  bridge.add_op("app.version", [](const Json&) -> Result<Json> { return kVersion; });
  bridge.add_op("app.ready", [on_ready = hooks.on_ready](const Json&) -> Result<Json> {
    if (on_ready) on_ready();
    return nullptr;
  });
  bridge.add_op("app.open_url", [](const Json& args) -> Result<Json> {
    auto url = string_arg(args, "app.open_url", "url");
    if (!url) return fail(url.error());
    if (auto opened = open_web_url(*url); !opened) return fail(opened.error());
    return nullptr;
  });
  bridge.add_deferred_op("app.choose_files", [choose = hooks.choose_files](const Json& args, Bridge::Reply reply) {
    auto choice = file_choice_from_args(args);
    // Arguments come before the missing-chooser test, so a malformed request gets the argument
    // error even at a door without a window. Each refusal replies and returns; otherwise the reply
    // moves on to the chooser, which answers later.
    if (!choice) return reply(fail(choice.error()));
    if (!choose) {
      return reply(
          fail("`app.choose_files` is the application window's: in a browser or a script the page picks files itself"));
    }
    choose(*choice, std::move(reply));
  });
  // A successful restart sends no reply, as the process image that would send it has been
  // replaced, and no destructors run.
  bridge.add_op("app.restart", [how = hooks.relaunch](const Json&) -> Result<Json> {
    // Returns only when the exec failed.
    return fail(relaunch(how).error());
  });
}

}  // namespace vorlane::doors
