#pragma once
// The program itself, run as a child process through its --stdio door: messages go in one per line, and every
// line it writes comes back as JSON; a test waits for a reply or an event with a deadline.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/unique_fd.hpp"

extern char** environ;

namespace vorlane::testing {

class StdioProcess {
 public:
  // Runs `program` with `args` and HOME set to `home` (XDG_DATA_HOME unset, so the app's data lives there).
  StdioProcess(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& home) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view entry = *e;
      if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_DATA_HOME=")) env.emplace_back(entry);
    }
    env.push_back("HOME=" + home.string());
    // A child that ends early must fail the test, not kill it with SIGPIPE on the next write.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());

    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0 || ::pipe2(from_child, O_CLOEXEC) != 0) return;
    UniqueFd child_in(to_child[0]);
    UniqueFd child_out(from_child[1]);
    in_ = UniqueFd(to_child[1]);
    out_ = UniqueFd(from_child[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_in.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, child_out.get(), STDOUT_FILENO);
    const auto pointers = [](std::vector<std::string>& strings) {
      std::vector<char*> out;
      for (auto& s : strings) out.push_back(s.data());
      out.push_back(nullptr);
      return out;
    };
    auto argv_p = pointers(argv);
    auto env_p = pointers(env);
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv_p.data(), env_p.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  // Ends its input and waits for it to finish, as a script's end would.
  ~StdioProcess() { finish(); }
  StdioProcess(const StdioProcess&) = delete;
  StdioProcess& operator=(const StdioProcess&) = delete;

  bool running() const { return pid_ > 0; }

  // Closes its input and gives its exit status.
  int finish() {
    in_.reset();
    if (pid_ <= 0) return status_;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  void send(const Json& message) {
    const std::string line = message.dump() + "\n";
    for (size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(in_.get(), line.data() + done, line.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // The reply to message `id` ({"id":..,"ok":..} or {"id":..,"err":..}), waiting up to `timeout`.
  std::optional<Json> reply(const Json& id, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return next([&](const Json& line) { return line.contains("id") && line["id"] == id; }, timeout);
  }

  // The payload of the first event named `name` not yet taken, waiting up to `timeout`.
  std::optional<Json> event(std::string_view name, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto line = next([&](const Json& l) { return l.contains("event") && l["event"] == name; }, timeout);
    if (!line) return std::nullopt;
    return (*line)["payload"];
  }

  // How many events named `name` arrived so far (taken or not).
  size_t count(std::string_view name) {
    while (read_available(std::chrono::milliseconds(0))) {
    }
    return seen_[std::string(name)];
  }

  // Sends {"id":n,"op"|"cmd":name,"args":args} and gives the reply.
  Json op(std::string_view name, const Json& args = Json::object()) { return call("op", name, args); }
  Json cmd(std::string_view name, const Json& args = Json::object()) { return call("cmd", name, args); }

 private:
  Json call(const char* kind, std::string_view name, const Json& args) {
    const int id = next_id_++;
    send(Json{{"id", id}, {kind, name}, {"args", args}});
    auto answer = reply(id);
    return answer ? *answer : Json{{"id", id}, {"err", "no reply"}};
  }

  template <class Match>
  std::optional<Json> next(const Match& match, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (match(*it)) {
          Json found = std::move(*it);
          lines_.erase(it);
          return found;
        }
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_available(left)) return std::nullopt;
    }
  }

  // Reads what the process wrote, waiting up to `timeout` for something; false at its end or the deadline.
  bool read_available(std::chrono::milliseconds timeout) {
    pollfd p{out_.get(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::read(out_.get(), chunk, sizeof chunk);
    if (n <= 0) return false;
    pending_.append(chunk, static_cast<size_t>(n));
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      Json line = Json::parse(pending_.substr(0, end), nullptr, false);
      pending_.erase(0, end + 1);
      if (line.contains("event")) ++seen_[line["event"].get<std::string>()];
      lines_.push_back(std::move(line));
    }
    return true;
  }

  pid_t pid_ = -1;
  int status_ = -1;
  UniqueFd in_;
  UniqueFd out_;
  std::string pending_;
  std::vector<Json> lines_;
  std::map<std::string, size_t> seen_;
  int next_id_ = 1;
};

}  // namespace vorlane::testing
