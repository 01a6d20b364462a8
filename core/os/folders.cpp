// The user's own folders, from HOME.

#include <cstdlib>
#include <string_view>

#include "core/os/os.hpp"
#include "core/text.hpp"

namespace vorlane::os {

Result<std::filesystem::path> home_dir() {
  const char* home = std::getenv("HOME");
  // An empty HOME would turn every folder below it into one relative to wherever the app was started.
  if (home == nullptr || *home == '\0' || lossy_utf8(home) != home) return fail("HOME not set");
  return std::filesystem::path(home);
}

Result<std::filesystem::path> downloads_dir() {
  auto home = home_dir();
  if (!home) return home;
  return *home / "Downloads";
}

}  // namespace vorlane::os
