#pragma once
// Running a check as a user without privileges: the tests run as root here, and root may open and write any file,
// so a refused open or write is only seen from another user.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

namespace vorlane::testing {

inline constexpr uid_t kNobody = 65534;

// Runs `job` in a child process, as the user "nobody" when this process is root, and gives the text it returned.
// A child that cannot drop its privileges or dies gives a text that says so.
inline std::string run_unprivileged(const std::function<std::string()>& job) {
  std::array<int, 2> pipe_fds{};
  if (::pipe(pipe_fds.data()) != 0) return "(no pipe to the child)";
  const pid_t pid = ::fork();
  if (pid < 0) return "(fork failed)";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(3);
    }
    const std::string text = job();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(pipe_fds[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(4);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer.data(), buffer.size())) > 0;) text.append(buffer.data(), n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the unprivileged child failed)";
  return text;
}

}  // namespace vorlane::testing
