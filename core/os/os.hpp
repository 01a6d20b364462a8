#pragma once
// What the core takes from the operating system: child processes, the user's folders and verified writes.
// One contract; os_linux.cpp and os_macos.cpp hold what differs between the systems.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace vorlane::os {

// Names the per-user application data folder.
inline constexpr std::string_view kAppIdentifier = "com.gravello.vorlane-librarian";

struct ProgramOutput {
  std::optional<int> exit_code;  // none when a signal ended the program
  std::string out;               // standard output, as bytes
  std::string err;               // standard error, as bytes
};

// Runs `program` (looked up in PATH unless it contains a '/') with `args` passed unchanged, no shell in between,
// and waits for it. Its standard input is /dev/null. Fails with the OS error text when it cannot be started or its
// output cannot be read; a program that runs and fails is a success here, with its exit code.
Result<ProgramOutput> run_program(const std::string& program, std::span<const std::string> args);

// Starts `program` with `args` and returns at once. Its standard streams are /dev/null, it is nobody's child
// (no zombie is left behind) and only a failure to start it is reported, as the OS error text.
Status start_program(const std::string& program, std::span<const std::string> args);

// The per-user application data folder joined with kAppIdentifier; not created here.
Result<std::filesystem::path> app_data_dir();

// The HOME environment variable; "HOME not set" when it is missing, empty or not valid UTF-8.
Result<std::filesystem::path> home_dir();

// HOME joined with "Downloads"; not created here.
Result<std::filesystem::path> downloads_dir();

// Shows `folder` in the system file manager without waiting; only a failure to start is reported (OS error text).
Status reveal_folder(const std::filesystem::path& folder);

// Progress of a verified write: phase "write" or "verify", bytes done so far, total bytes.
using WriteProgress = std::function<void(std::string_view phase, std::uint64_t done, std::uint64_t total)>;

inline constexpr std::size_t kVerifiedWritePiece = 65536;

// Runs on the open file once all its bytes are written, before the flush: the seam for a drive that breaks.
using AfterWrite = std::function<void(int fd)>;

// Writes `bytes` to a hidden temporary file beside `path` (".vorlane-<16 hex digits>.tmp", created 0666 before
// the umask) in pieces of `piece_size`, flushes it to the device, reads it back past the file cache, compares, and
// then renames it onto `path`, replacing a file there. Progress goes out at the start of each phase and after each
// piece. Every failure removes the temporary file and leaves `path` as it was, and gives one of
// "create failed: {}", "write failed: {}", "sync failed: {}", "re-open failed: {}", "read-back failed: {}",
// "verify mismatch near offset {} (removed the broken file — try again)" or "rename failed: {}".
Status write_verified(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                      const WriteProgress& progress, std::size_t piece_size = kVerifiedWritePiece,
                      const AfterWrite& after_write = {});

}  // namespace vorlane::os
