// Child processes on POSIX systems (Linux and macOS alike): no shell, arguments passed as given.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/os/os.hpp"
#include "core/text.hpp"
#include "core/unique_fd.hpp"

extern char** environ;

namespace vorlane::os {
namespace {

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// Both ends close on exec, so a child started meanwhile by another thread keeps no copy that would hold the
// pipe open.
Result<Pipe> make_pipe() {
  int fds[2];
#if defined(__APPLE__)
  // No pipe2 here; our own spawns use POSIX_SPAWN_CLOEXEC_DEFAULT, which closes the window for them.
  if (::pipe(fds) != 0) return fail(os_error_text(errno));
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#else
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(os_error_text(errno));
#endif
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// argv for exec: the program name, then the arguments, then a null. Points into the given strings.
std::vector<char*> make_argv(const std::string& program, std::span<const std::string> args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// The paths execvp would try, worked out before fork so the child only calls execve.
std::vector<std::string> exec_candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr && *path != '\0' ? path : "/usr/bin:/bin";
  std::vector<std::string> candidates;
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    candidates.push_back(dir.empty() ? program : std::string(dir) + "/" + program);
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return candidates;
}

// The highest descriptor count to sweep when the system cannot mark them all at once; read before fork.
int descriptor_limit() {
  const long limit = ::sysconf(_SC_OPEN_MAX);
  return limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
}

// Marks every descriptor above the standard three close-on-exec, so the program inherits none of ours (the
// bridge's sockets, the device) whoever opened them. Async-signal-safe.
void close_ours_on_exec(int limit) {
#if !defined(__APPLE__)
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < limit; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

Result<int> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(os_error_text(errno));
  }
  return status;
}

// Reads both pipes to their end together, so a child that fills one while we wait on the other cannot stall.
Status collect_output(UniqueFd& out_fd, UniqueFd& err_fd, ProgramOutput& output) {
  std::array<char, 16384> buffer;
  while (out_fd || err_fd) {
    std::array<pollfd, 2> fds{pollfd{out_fd.get(), POLLIN, 0}, pollfd{err_fd.get(), POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail(os_error_text(errno));
      UniqueFd& fd = i == 0 ? out_fd : err_fd;
      if (n == 0) {
        fd.reset();
      } else {
        (i == 0 ? output.out : output.err).append(buffer.data(), static_cast<size_t>(n));
      }
    }
  }
  return {};
}

struct SpawnSetup {
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

}  // namespace

Result<ProgramOutput> run_program(const std::string& program, std::span<const std::string> args) {
  auto out_pipe = make_pipe();
  if (!out_pipe) return fail(out_pipe.error());
  auto err_pipe = make_pipe();
  if (!err_pipe) return fail(err_pipe.error());

  SpawnSetup setup;
  ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&setup.actions, out_pipe->write_end.get(), STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&setup.actions, err_pipe->write_end.get(), STDERR_FILENO);
#if !defined(__APPLE__)
  // The program inherits none of our other descriptors (on macOS, POSIX_SPAWN_CLOEXEC_DEFAULT below does this).
  ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
#endif
  // The child starts with no blocked signals and with SIGPIPE at its default, whatever the servers of this
  // process have set for themselves.
  sigset_t none;
  sigset_t pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::posix_spawnattr_setsigmask(&setup.attr, &none);
  ::posix_spawnattr_setsigdefault(&setup.attr, &pipe_signal);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#if defined(__APPLE__)
  flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
  ::posix_spawnattr_setflags(&setup.attr, flags);

  std::vector<char*> argv = make_argv(program, args);
  pid_t pid = 0;
  if (const int rc = ::posix_spawnp(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
      rc != 0) {
    return fail(os_error_text(rc));
  }
  // Only the child may hold the write ends now, or the reads below would never see the end.
  out_pipe->write_end.reset();
  err_pipe->write_end.reset();

  ProgramOutput output;
  const Status collected = collect_output(out_pipe->read_end, err_pipe->read_end, output);
  // Closing our ends first lets a child we stopped listening to end on SIGPIPE instead of blocking the wait.
  out_pipe->read_end.reset();
  err_pipe->read_end.reset();
  const Result<int> status = wait_for(pid);
  if (!collected) return fail(collected.error());
  if (!status) return fail(status.error());
  if (WIFEXITED(*status)) output.exit_code = WEXITSTATUS(*status);
  return output;
}

Status start_program(const std::string& program, std::span<const std::string> args) {
  const std::vector<std::string> candidates = exec_candidates(program);
  std::vector<char*> argv = make_argv(program, args);
  // The grandchild reports a failed exec through this pipe; a successful exec closes it empty.
  auto report = make_pipe();
  if (!report) return fail(report.error());
  const int limit = descriptor_limit();

  const pid_t middle = ::fork();
  if (middle < 0) return fail(os_error_text(errno));
  if (middle == 0) {
    // Only async-signal-safe calls from here on: another thread may have held a lock at the fork.
    const int report_fd = report->write_end.get();
    const pid_t pid = ::fork();
    if (pid != 0) {
      if (pid < 0) {
        const int err = errno;
        (void)!::write(report_fd, &err, sizeof err);
      }
      ::_exit(0);
    }
    ::setsid();
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction default_action = {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &default_action, nullptr);
    const int null_fd = ::open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDIN_FILENO);
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(null_fd, STDERR_FILENO);
    }
    close_ours_on_exec(limit);
    // As execvp: a candidate that is missing or not ours to run passes the turn to the next one.
    int err = ENOENT;
    for (const std::string& candidate : candidates) {
      ::execve(candidate.c_str(), argv.data(), environ);
      if (errno == EACCES) {
        err = EACCES;
      } else if (errno != ENOENT && errno != ENOTDIR) {
        err = errno;
        break;
      }
    }
    (void)!::write(report_fd, &err, sizeof err);
    ::_exit(127);
  }

  report->write_end.reset();
  const Result<int> waited = wait_for(middle);
  int err = 0;
  size_t got = 0;
  while (got < sizeof err) {
    const ssize_t n = ::read(report->read_end.get(), reinterpret_cast<char*>(&err) + got, sizeof err - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == sizeof err) return fail(os_error_text(err));
  if (!waited) return fail(waited.error());
  return {};
}

}  // namespace vorlane::os
