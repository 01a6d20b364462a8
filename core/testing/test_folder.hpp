#pragma once
// Test helpers: a fresh folder per test, and files with chosen contents and times.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/testing/temp_folder.hpp"

namespace vorlane::testing {

namespace fs = std::filesystem;

// A TempFolder whose failure to be made fails the test.
class TestFolder : public TempFolder {
 public:
  TestFolder() {
    if (path().empty()) ADD_FAILURE() << "mkdtemp failed";
  }
};

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Sets the modification time, which may lie before 1970 (negative seconds).
inline void set_mtime(const fs::path& path, std::time_t seconds, long nanoseconds = 0) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) ADD_FAILURE() << "utimensat failed on " << path;
}

inline std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

}  // namespace vorlane::testing
