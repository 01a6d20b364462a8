#pragma once
// Whether this copy of the program may replace itself. One that the package manager installed is updated
// through it: replacing a file the package manager owns would be undone by its next upgrade and trips its
// checks. One in a folder this user cannot create files in could not be replaced anyway.

#include <filesystem>
#include <optional>
#include <string>

namespace vorlane::update {

// dpkg's folder of the file lists of installed packages.
inline constexpr const char* kDpkgFileLists = "/var/lib/dpkg/info";

// Why `executable` is updated by something else, or nothing when the program may replace it. `package_lists`
// is dpkg's folder of file lists, where the vorlane-librarian package's list names the files it owns.
std::optional<std::string> updated_elsewhere(const std::filesystem::path& executable,
                                             const std::filesystem::path& package_lists);

}  // namespace vorlane::update
