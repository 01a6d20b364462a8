/*
 * Looks for a reason to leave the file alone, first in the package's dpkg list, then in the
 * folder's write access. The first reason found comes back as text; a missing list simply reads as
 * no lines.
 */
#include "core/update/updated_elsewhere.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include <fmt/format.h>

#include "core/text.hpp"

namespace vorlane::update {

namespace fs = std::filesystem;

std::optional<std::string> updated_elsewhere(const fs::path& executable, const fs::path& package_lists) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(executable, ec);
  const fs::path& path = ec ? executable : canonical;
  // dpkg names each file it installed on a line of its package's list.
  std::ifstream list(package_lists / "vorlane-librarian.list");
  for (std::string line; std::getline(list, line);) {
    // Both spellings count, so a listed file still matches when it is reached through a linked
    // folder.
    if (line == path.native() || line == executable.native()) {
      return fmt::format("updates of {} come through the package manager: it belongs to the vorlane-librarian package",
                         quoted_form(path_text(path)));
    }
  }
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  // AT_EACCESS asks for the effective user, the one that would create the file.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) {
    const int refused = errno;
    return fmt::format(
        "updates of {} come through the package manager, or whoever installed it: this user cannot create files in "
        "{} ({})",
        quoted_form(path_text(path)), quoted_form(path_text(folder)), os_error_text(refused));
  }
  return std::nullopt;
}

}  // namespace vorlane::update
