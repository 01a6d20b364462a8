#include "core/storage/apple_double.hpp"

#include <system_error>

#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

bool is_apple_double_name(const fs::path& name) { return lossy_utf8(name.native()).starts_with("._"); }

}  // namespace

bool is_apple_double(const fs::path& path) {
  const fs::path name = path.filename();
  return !name.empty() && is_apple_double_name(name);
}

void remove_apple_doubles(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    if (!is_apple_double_name(it->path().filename())) continue;
    // Deleted as a file only: a folder with such a name stays, a link to one goes.
    std::error_code ignored;
    if (it->symlink_status(ignored).type() != fs::file_type::directory) fs::remove(it->path(), ignored);
  }
}

}  // namespace vorlane::storage
