/*
 * Tests the link check, the restart and the file chooser's operation without opening a browser, a
 * window or a device. The first tests call the functions directly. The chooser tests send JSON
 * requests through a real Bridge and read what it sends back, with a lambda in place of the
 * window's chooser.
 */
#include "core/doors/shell_ops.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/dispatcher.hpp"
#include "core/testing/recording_sink.hpp"

namespace vorlane::doors {
namespace {

// Accepted links go only to check_web_url, because open_web_url would really start the system's
// opener for them.
TEST(ShellOps, OpensOnlyWebLinks) {
  for (const char* url : {"https://www.gravello.com/", "http://example.com/a?b=c#d", "HTTPS://EXAMPLE.COM"}) {
    EXPECT_TRUE(check_web_url(url)) << url;
  }
  // The rows cover a wrong scheme, an empty host, a space, a line break, empty text and excess
  // length. The last link has 10 + 9000 = 9010 bytes, over the limit of 8192, and its error leaves
  // out the link itself.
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
    // The same error from open_web_url shows that it checks the link before it starts anything.
    EXPECT_EQ(open_web_url(c.url).error(), c.err);
  }
}

// The made-up argv[0] must not turn up in the result: the program comes from /proc/self/exe, which
// ties this test to Linux, and the arguments start at argv[1].
TEST(ShellOps, RelaunchRunsThisProgramFileWithTheSameArguments) {
  std::string arg0 = "whatever-argv0";
  std::string arg1 = "--simulate";
  std::string arg2 = "--port";
  std::string arg3 = "0";
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
  const Relaunch how = relaunch_of(4, argv);
  EXPECT_EQ(std::filesystem::path(how.program), std::filesystem::read_symlink("/proc/self/exe"));
  EXPECT_EQ(how.args, (std::vector<std::string>{"--simulate", "--port", "0"}));
}

// The path must not exist: a successful exec would replace the test process and end the run. As a
// side effect, this process's descriptors from 3 up stay marked close-on-exec.
TEST(ShellOps, ARelaunchThatCannotStartSaysWhy) {
  const Status result = relaunch({"/nonexistent/vorlane-librarian", {}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "restart failed: No such file or directory (os error 2)");
}

// The chooser's operation on a bridge of its own, with the window's chooser played by the test.
struct ChooserOp : ::testing::Test {
  // Declaration order matters here: `hid` takes `events`, `dispatcher` takes both, and `bridge`
  // takes `dispatcher` and writes to `sent`, so each must be built before its users and destroyed
  // after them.
  testing::RecordingSink events;
  // The factory always fails, so no test can reach a real device.
  link::HidState hid{[]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no HID in this test"); }, events};
  Dispatcher dispatcher{commands::Context{hid, events, {}}};
  std::vector<std::string> sent;
  Bridge bridge{dispatcher, [this](std::string text) { sent.push_back(std::move(text)); }};

  // Returns the last text sent during the call, or "" when the operation has not answered yet.
  // Clearing `sent` first keeps an earlier answer from being mistaken for this one.
  std::string ask(const Json& args) {
    sent.clear();
    bridge.receive(Json{{"id", 1}, {"op", "app.choose_files"}, {"args", args}}.dump());
    return sent.empty() ? "" : sent.back();
  }
};

// The arguments are valid, so the error can come only from the missing chooser.
TEST_F(ChooserOp, ADoorWithoutTheWindowRefusesIt) {
  add_shell_ops(bridge, {});
  EXPECT_EQ(ask({{"kinds", {"vps"}}, {"folders", false}}),
            R"({"id":1,"err":"`app.choose_files` is the application window's: in a browser or a script the page )"
            R"(picks files itself"})");
}

TEST_F(ChooserOp, TheArgumentsAreCheckedBeforeAnythingOpens) {
  std::vector<FileChoice> asked;
  Bridge::Reply pending;
  ShellHooks hooks;
  hooks.choose_files = [&](const FileChoice& choice, Bridge::Reply reply) {
    asked.push_back(choice);
    // Keeping the reply instead of calling it plays a player who has not chosen yet.
    pending = std::move(reply);
  };
  add_shell_ops(bridge, hooks);
  const struct {
    Json args;
    std::string err;
  } refused[] = {
      {{{"folders", false}}, R"(`app.choose_files` needs an array of extensions `kinds`, such as ["vps"])"},
      {{{"kinds", {1}}, {"folders", false}},
       R"(`app.choose_files` needs an array of extensions `kinds`, such as ["vps"])"},
      {{{"kinds", {"vps"}}}, "`app.choose_files` needs true or false `folders`"},
      {{{"kinds", {"*"}}, {"folders", false}},
       R"(`app.choose_files`: "*" is no extension (1 to 16 ASCII letters and digits))"},
      {{{"kinds", {""}}, {"folders", false}},
       R"(`app.choose_files`: "" is no extension (1 to 16 ASCII letters and digits))"},
      {{{"kinds", {"v[p]s"}}, {"folders", false}},
       R"(`app.choose_files`: "v[p]s" is no extension (1 to 16 ASCII letters and digits))"},
      {{{"title", 3}, {"kinds", {"vps"}}, {"folders", false}}, "`app.choose_files` needs a string or null `title`"},
      {{{"title", "a\nb"}, {"kinds", {"vps"}}, {"folders", false}},
       "`app.choose_files`: the title holds a control character"},
      {{{"title", std::string(201, 'x')}, {"kinds", {"vps"}}, {"folders", false}},
       "`app.choose_files`: the title is longer than 200 characters"},
  };
  // Both sides are compared as parsed JSON, so key order and escaping play no part; the arguments
  // are printed to tell which row failed.
  for (const auto& c : refused) EXPECT_EQ(Json::parse(ask(c.args)), (Json{{"id", 1}, {"err", c.err}})) << c.args.dump();
  // No refused row may have reached the chooser.
  EXPECT_TRUE(asked.empty());

  // The answer comes when the player has chosen; a blank title gets the plain one.
  EXPECT_EQ(ask({{"title", " Import presets "}, {"kinds", {"vps", "VPS"}}, {"folders", false}}), "");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Import presets");
  // Extensions keep their case, and "vps" and "VPS" are not merged.
  EXPECT_EQ(asked[0].kinds, (std::vector<std::string>{"vps", "VPS"}));
  // ask() returned "" above, so the text checked next can come only from this late reply.
  pending(Json::array({"/home/p/A.vps"}));
  EXPECT_EQ(sent.back(), R"({"id":1,"ok":["/home/p/A.vps"]})");
  // A null title and a missing one both get the default, which differs with `folders`; the empty
  // array of kinds is accepted as well.
  ask({{"title", nullptr}, {"kinds", Json::array()}, {"folders", true}});
  ask({{"kinds", {"wav"}}, {"folders", false}});
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].title, "Choose folders");
  EXPECT_TRUE(asked[1].folders);
  EXPECT_EQ(asked[2].title, "Choose files");
}

}  // namespace
}  // namespace vorlane::doors
