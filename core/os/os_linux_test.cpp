/*
 * Runs the Linux services against the real kernel: shells and small tools are started as children,
 * environment variables are swapped, and files are written in throwaway folders. Process tests
 * observe a child through its captured output or, when it runs detached, through a file it leaves
 * behind. Folder tests set variables through a guard that puts the old values back. Write tests
 * share a fixture that records each progress report and can damage the temporary file from inside
 * a report, so a fault lands at a known point between writing and read-back.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/os/os.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::os {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps the pointer, not a copy of the name, so the name must outlive the object; the tests pass
  // literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change because setenv or unsetenv may invalidate what
    // getenv returned. A variable that was unset leaves old_ empty, and the destructor then unsets
    // it again.
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  // A copy would restore the variable a second time, at the wrong moment.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

using vorlane::testing::read_text;
using vorlane::testing::TestFolder;
using vorlane::testing::write_file;

// Waits for a file that a started program writes; the program runs on its own, so this can take a moment.
bool appears(const fs::path& path) {
  // Up to 500 rounds of 10 ms, so about five seconds before giving up.
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The script travels as one argument after -c, so the shell under test parses it and nothing
// before that does.
Result<ProgramOutput> run_sh(const std::string& script) {
  const std::vector<std::string> args = {"-c", script};
  return run_program("sh", args);
}

TEST(RunProgram, CapturesBothStreamsAndTheExitCode) {
  const auto result = run_sh("printf 'to out'; printf 'to err' >&2; exit 3");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "to out");
  EXPECT_EQ(result->err, "to err");
  // A non-zero exit is still a successful Result; the code is data for the caller.
  EXPECT_EQ(result->exit_code, 3);
}

TEST(RunProgram, ReadsLargeOutputOnBothStreamsWithoutStalling) {
  // Far more than a pipe holds, standard error first: reading one stream to its end before the other would hang.
  const auto result = run_sh("head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero; head -c 100000 /dev/zero >&2");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out.size(), 200000u);
  // Two bursts, 300000 and 100000 bytes, with the standard output burst between them.
  EXPECT_EQ(result->err.size(), 400000u);
  EXPECT_EQ(result->exit_code, 0);
}

TEST(RunProgram, PassesArgumentsUnchanged) {
  // printf repeats its format for each remaining argument, so six arguments give six lines and the
  // empty one shows as a lone bar. A shell in between would have expanded $HOME and the star and
  // split at the semicolon.
  const std::vector<std::string> args = {"%s|\n", "two words", "\"double\" 'single'", "$HOME", "*", "", "a;b && c"};
  const auto result = run_program("printf", args);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "two words|\n\"double\" 'single'|\n$HOME|\n*|\n|\na;b && c|\n");
}

TEST(RunProgram, GivesTheChildNoInputAndNoSignalStatusAsExitCode) {
  // Without arguments cat copies its standard input, so it ends at once only because that input is
  // /dev/null.
  const auto cat = run_program("cat", {});
  ASSERT_TRUE(cat) << cat.error();
  EXPECT_EQ(cat->out, "");
  EXPECT_EQ(cat->exit_code, 0);

  // The shell kills itself: $$ is its own process id. It never exits normally, so exit_code stays
  // empty while the run itself counts as a success.
  const auto killed = run_sh("kill -9 $$");
  ASSERT_TRUE(killed) << killed.error();
  EXPECT_EQ(killed->exit_code, std::nullopt);
}

// A descriptor opened without close-on-exec, as a library of this process might leave one.
class StrayDescriptor {
 public:
  StrayDescriptor() : fd_(::open("/dev/null", O_RDONLY)) {}
  ~StrayDescriptor() { ::close(fd_); }
  // Shell text that looks for our descriptor number in the shell's own /proc entry. The number is
  // fixed when the text is built, so the object must still be alive when the program starts.
  std::string probe() const {
    return "if [ -e /proc/$$/fd/" + std::to_string(fd_) + " ]; then echo open; else echo closed; fi";
  }

 private:
  int fd_;
};

TEST(RunProgram, PassesNoDescriptorOfOursToTheProgram) {
  StrayDescriptor stray;
  const auto result = run_sh(stray.probe());
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->out, "closed\n");
}

TEST(RunProgram, ReportsAProgramThatCannotStart) {
  // The first name is searched for in PATH, the second contains a slash and is tried as it stands;
  // both must end in the same error.
  for (const std::string program : {"vorlane-no-such-program", "/no/such/dir/program"}) {
    const auto result = run_program(program, {});
    ASSERT_FALSE(result) << program;
    EXPECT_THAT(result.error(), HasSubstr("No such file or directory (os error 2)")) << program;
  }
}

TEST(StartProgram, RunsTheProgramAndLeavesNoChildBehind) {
  TestFolder dir;
  const fs::path marker = dir.path() / "started";
  // The word after the script becomes $0, so the argument is $1 and the marker path $2. Writing to
  // a .tmp name and renaming means the marker is complete as soon as it exists.
  const std::vector<std::string> args = {"-c", "printf '%s' \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"", "sh",
                                         "an argument", marker.string()};
  ASSERT_TRUE(start_program("sh", args));
  ASSERT_TRUE(appears(marker));
  EXPECT_EQ(read_text(marker), "an argument");
  // The program is not our child: nothing is left for us to reap, not even a zombie.
  errno = 0;
  // With WNOHANG, a running child would give 0 and a zombie its process id; -1 with ECHILD means
  // there is no child of either kind.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

// Needed beside the run_program test because start_program forks by hand and marks descriptors
// close-on-exec itself instead of using spawn actions.
TEST(StartProgram, PassesNoDescriptorOfOursToTheProgram) {
  TestFolder dir;
  StrayDescriptor stray;
  const fs::path result = dir.path() / "result";
  const std::vector<std::string> args = {"-c", "{ " + stray.probe() + "; } > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"", "sh",
                                         result.string()};
  ASSERT_TRUE(start_program("sh", args));
  ASSERT_TRUE(appears(result));
  EXPECT_EQ(read_text(result), "closed\n");
}

TEST(StartProgram, ReportsAProgramThatCannotStart) {
  TestFolder dir;
  const fs::path not_executable = dir.path() / "plain-file";
  // The content is a valid script, so the missing execute permission is the sole reason to refuse
  // it.
  write_file(not_executable, "#!/bin/sh\n");
  ::chmod(not_executable.c_str(), 0644);
  const struct {
    std::string program;
    std::string text;
  } cases[] = {
      {"vorlane-no-such-program", "No such file or directory (os error 2)"},
      {"/no/such/dir/program", "No such file or directory (os error 2)"},
      {not_executable.string(), "Permission denied (os error 13)"},
  };
  for (const auto& c : cases) {
    // The exec fails in a grandchild, so the exact error text also shows that its errno came back
    // through the report pipe.
    const Status started = start_program(c.program, {});
    ASSERT_FALSE(started) << c.program;
    EXPECT_EQ(started.error(), c.text) << c.program;
  }
}

TEST(RevealFolder, StartsTheFileManagerWithTheFolderAsItsOneArgument) {
  TestFolder dir;
  const fs::path log = dir.path() / "args";
  const fs::path opener = dir.path() / "xdg-open";
  write_file(opener, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"" + log.string() + ".tmp\"; mv \"" + log.string() +
                         ".tmp\" \"" + log.string() + "\"\n");
  ::chmod(opener.c_str(), 0755);
  const fs::path folder = dir.path() / "a folder with 'quotes' and spaces";
  {
    ScopedEnv path("PATH", dir.path().string() + ":/usr/bin:/bin");
    ASSERT_TRUE(reveal_folder(folder));
  }
  ASSERT_TRUE(appears(log));
  EXPECT_EQ(read_text(log), "1|" + folder.string() + "|");

  // This folder is never created, so no candidate for xdg-open exists.
  ScopedEnv path("PATH", (dir.path() / "empty").string());
  const Status missing = reveal_folder(folder);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(Folders, AppDataDirFollowsXdgDataHomeElseHome) {
  // An empty or relative XDG_DATA_HOME counts as unset. An absolute one is enough by itself, even
  // without HOME, because home_dir is then not asked.
  const struct {
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;  // the folder, or the error text
  } cases[] = {
      {"/data/xdg", "/home/ann", "/data/xdg/com.gravello.vorlane-librarian"},
      {std::nullopt, "/home/ann", "/home/ann/.local/share/com.gravello.vorlane-librarian"},
      {"", "/home/ann", "/home/ann/.local/share/com.gravello.vorlane-librarian"},
      {"relative/xdg", "/home/ann", "/home/ann/.local/share/com.gravello.vorlane-librarian"},
      {"/data/xdg", std::nullopt, "/data/xdg/com.gravello.vorlane-librarian"},
      {std::nullopt, std::nullopt, "HOME not set"},
  };
  for (const auto& c : cases) {
    // Both guards end with each round, so no case sees the variables of the one before.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const auto dir = app_data_dir();
    EXPECT_EQ(dir ? dir->string() : dir.error(), c.expected) << c.xdg.value_or("(unset)");
  }
}

TEST(Folders, HomeAndDownloadsComeFromHome) {
  // The byte 0xff cannot occur in UTF-8, so that HOME is refused like an empty one, and
  // downloads_dir passes the same error on.
  const struct {
    std::optional<std::string> home;
    std::string home_expected;
    std::string downloads_expected;
  } cases[] = {
      {"/home/ann", "/home/ann", "/home/ann/Downloads"},
      {std::nullopt, "HOME not set", "HOME not set"},
      {"", "HOME not set", "HOME not set"},
      {"/home/\xff", "HOME not set", "HOME not set"},
  };
  for (const auto& c : cases) {
    ScopedEnv home("HOME", c.home);
    const auto home_dir_result = home_dir();
    const auto downloads = downloads_dir();
    EXPECT_EQ(home_dir_result ? home_dir_result->string() : home_dir_result.error(), c.home_expected);
    EXPECT_EQ(downloads ? downloads->string() : downloads.error(), c.downloads_expected);
  }
}

struct ProgressStep {
  // An owned string, because the callback receives the phase as a view.
  std::string phase;
  std::uint64_t done;
  std::uint64_t total;
  bool operator==(const ProgressStep&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints a step as, say, "write 8/16" when
// a comparison fails.
void PrintTo(const ProgressStep& s, std::ostream* os) { *os << s.phase << " " << s.done << "/" << s.total; }

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is 1
// and byte 65536 is 5. A piece written at the wrong offset therefore shows up in a comparison.
std::vector<std::uint8_t> pattern_bytes(size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + i / 251) & 0xFF);
  return bytes;
}

class VerifiedWrite : public ::testing::Test {
 protected:
  // Runs a write and keeps its progress; `during` runs inside each progress report, the seam for faults.
  Status write(const std::vector<std::uint8_t>& bytes, std::size_t piece,
               std::function<void(const ProgressStep&)> during = {}) {
    // One test may write several times; the steps kept are those of the latest write.
    steps_.clear();
    return write_verified(
        target_, bytes,
        [&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
          steps_.push_back({std::string(phase), done, total});
          // The step is recorded before the fault runs, so a fault sees the same numbers the test
          // later compares.
          if (during) during(steps_.back());
        },
        piece);
  }

  // The file being written: the only hidden temporary file in the folder.
  fs::path temp_file() const {
    std::vector<fs::path> temps;
    for (const auto& e : fs::directory_iterator(dir_.path())) {
      if (e.path().filename().string().starts_with(".vorlane-")) temps.push_back(e.path());
    }
    // Meaningful only during a write. A wrong count marks the test failed but does not stop it,
    // hence the empty path below.
    EXPECT_EQ(temps.size(), 1u);
    return temps.empty() ? fs::path() : temps.front();
  }

  // Must stay above target_, whose initializer reads this folder's path.
  TestFolder dir_;
  fs::path target_ = dir_.path() / "slot.wav";
  std::vector<ProgressStep> steps_;
};

TEST_F(VerifiedWrite, WritesTheBytesAndReportsEachPieceOfBothPhases) {
  const auto bytes = pattern_bytes(200000);
  // Longer than the new content, so overwriting in place without truncating would leave a tail of
  // 100000 bytes.
  const std::string old(300000, 'x');
  write_file(target_, old);
  // Until the new file is whole and verified, the name holds the old one, whole.
  ASSERT_TRUE(write(bytes, kVerifiedWritePiece, [&](const ProgressStep&) { EXPECT_EQ(read_text(target_), old); }));
  EXPECT_EQ(read_text(target_), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(vorlane::testing::names_in(dir_.path()), std::set<std::string>{"slot.wav"});
  // 200000 is three pieces of 65536 and a last one of 3392, which gives one opening report and
  // four more in each phase.
  const std::vector<ProgressStep> expected = {
      {"write", 0, 200000},       {"write", 65536, 200000},   {"write", 131072, 200000}, {"write", 196608, 200000},
      {"write", 200000, 200000},  {"verify", 0, 200000},      {"verify", 65536, 200000}, {"verify", 131072, 200000},
      {"verify", 196608, 200000}, {"verify", 200000, 200000},
  };
  EXPECT_EQ(steps_, expected);
}

TEST_F(VerifiedWrite, WritesAnEmptyFile) {
  ASSERT_TRUE(write({}, 4));
  EXPECT_TRUE(fs::exists(target_));
  EXPECT_EQ(fs::file_size(target_), 0u);
  // No pieces means no report beyond the opening one of each phase.
  const std::vector<ProgressStep> expected = {{"write", 0, 0}, {"verify", 0, 0}};
  EXPECT_EQ(steps_, expected);
}

TEST_F(VerifiedWrite, FailuresRemoveTheTemporaryFileAndKeepTheOldOne) {
  const auto bytes = pattern_bytes(12);
  const struct {
    const char* name;
    std::function<void(const ProgressStep&)> fault;
    std::string error;
  } cases[] = {
      {"a byte changed on the device after the flush",
       [&](const ProgressStep& s) {
         // This report comes after the flush and before the first read, so the change must be
         // found by the read-back.
         if (s.phase == "verify" && s.done == 0) {
           std::fstream f(temp_file(), std::ios::in | std::ios::out | std::ios::binary);
           // Byte 6 lies in the second piece, bytes 4 to 7; the error names the start of that
           // piece, 4, not the byte.
           f.seekp(6);
           f.put(static_cast<char>(bytes[6] ^ 0xFF));
         }
       },
       "verify mismatch near offset 4 (removed the broken file — try again)"},
      {"the file shrank before the read-back",
       [&](const ProgressStep& s) {
         // Pieces start at 0, 4 and 8, so the third finds two of its four bytes.
         if (s.phase == "verify" && s.done == 0) fs::resize_file(temp_file(), 10);
       },
       "read-back failed: unexpected end of file"},
      {"the file vanished before the read-back",
       [&](const ProgressStep& s) {
         // Removed after the last piece, while the file is still open: the flush works on the
         // descriptor, and the loss shows when the name is opened again.
         if (s.phase == "write" && s.done == 12) fs::remove(temp_file());
       },
       "re-open failed: No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    // Each case starts from the same old file, which must survive the failure.
    write_file(target_, "old");
    const Status written = write(bytes, 4, c.fault);
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error(), c.error) << c.name;
    EXPECT_EQ(read_text(target_), "old") << c.name;
    EXPECT_EQ(vorlane::testing::names_in(dir_.path()), std::set<std::string>{"slot.wav"}) << c.name;
  }
}

TEST_F(VerifiedWrite, ReportsAFileThatCannotBeCreated) {
  const auto bytes = pattern_bytes(8);
  // The temporary file goes beside the target, so a missing parent folder fails its creation,
  // before the first progress report.
  target_ = dir_.path() / "missing" / "slot.wav";
  const Status written = write(bytes, 4);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "create failed: No such file or directory (os error 2)");
  EXPECT_TRUE(steps_.empty());
}

TEST_F(VerifiedWrite, ReportsAWriteTheDeviceRefusesAndRemovesThePart) {
  write_file(target_, "old file");
  // A file size limit makes the kernel refuse the second piece, as a full drive would.
  rlimit old_limit;
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  struct sigaction ignore = {}, old_action;
  // By default SIGXFSZ ends the process; ignored, it lets write fail with an error instead.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old_action);
  // Starting from the old limits keeps the hard limit, so the soft one can be raised again
  // afterwards without privileges.
  rlimit limit = old_limit;
  limit.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  // The limit of 8 bytes admits exactly the first piece. It applies to the whole process, so the
  // result is only stored here and checked after the limit and signal action are restored.
  const Status written = write(pattern_bytes(16), 8);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::sigaction(SIGXFSZ, &old_action, nullptr);

  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "write failed: File too large (os error 27)");
  EXPECT_EQ(read_text(target_), "old file");
  EXPECT_EQ(vorlane::testing::names_in(dir_.path()), std::set<std::string>{"slot.wav"});
  // The refused piece gets no report, and the verify phase never begins.
  const std::vector<ProgressStep> expected = {{"write", 0, 16}, {"write", 8, 16}};
  EXPECT_EQ(steps_, expected);
}

}  // namespace
}  // namespace vorlane::os
