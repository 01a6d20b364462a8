/*
 * Tests the link check and the restart record without opening a browser or replacing the test
 * process. Refused links go through both check_web_url and open_web_url, which must give the same
 * text, and the restart itself is tried only with a path that does not exist.
 */
#include "core/doors/shell_ops.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace vorlane::doors {
namespace {

TEST(ShellOps, OpensOnlyWebLinks) {
  for (const char* url : {"https://www.gravello.com/", "http://example.com/a?b=c#d", "HTTPS://EXAMPLE.COM"}) {
    EXPECT_TRUE(check_web_url(url)) << url;
  }
  // `err` is the whole message, so the table also fixes the quoting of a line break. The last link
  // has 9010 bytes and meets the length limit first, whose message leaves the link out.
  const struct {
    std::string url;
    std::string err;
  } refused[] = {
      {"file:///etc/passwd", R"(refused to open "file:///etc/passwd": only http and https links are opened)"},
      {"javascript:alert(1)", R"x(refused to open "javascript:alert(1)": only http and https links are opened)x"},
      {"--help", R"(refused to open "--help": only http and https links are opened)"},
      {"https://", R"(refused to open "https://": only http and https links are opened)"},
      {"https:///path", R"(refused to open "https:///path": only http and https links are opened)"},
      {"https://a b", R"(refused to open "https://a b": only http and https links are opened)"},
      {"https://a\nb", R"(refused to open "https://a\nb": only http and https links are opened)"},
      {"", R"(refused to open "": only http and https links are opened)"},
      {"https://x/" + std::string(9000, 'a'), "refused to open a link longer than 8192 bytes"},
  };
  for (const auto& c : refused) {
    const Status checked = check_web_url(c.url);
    ASSERT_FALSE(checked) << c.url;
    EXPECT_EQ(checked.error(), c.err);
    // The link was refused just above, so open_web_url returns before it starts any program.
    EXPECT_EQ(open_web_url(c.url).error(), c.err);
  }
}

TEST(ShellOps, RelaunchRunsThisProgramFileWithTheSameArguments) {
  std::string arg0 = "whatever-argv0";
  std::string arg1 = "--simulate";
  std::string arg2 = "--port";
  std::string arg3 = "0";
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
  // argv[0] names no real file here: the program has to come from /proc/self/exe, and the recorded
  // arguments begin at argv[1].
  const Relaunch how = relaunch_of(4, argv);
  EXPECT_EQ(std::filesystem::path(how.program), std::filesystem::read_symlink("/proc/self/exe"));
  EXPECT_EQ(how.args, (std::vector<std::string>{"--simulate", "--port", "0"}));
}

TEST(ShellOps, ARelaunchThatCannotStartSaysWhy) {
  // execv returns because the file is missing. The test process's own descriptors from 3 up stay
  // marked close-on-exec afterwards.
  const Status result = relaunch({"/nonexistent/vorlane-librarian", {}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "restart failed: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace vorlane::doors
