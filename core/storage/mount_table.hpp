#pragma once
// Reads the output of macOS `mount`: "<device> on <mount path> (<options>)", one file system per line.

#include <optional>
#include <string>
#include <string_view>

namespace vorlane::storage {

// The mount path of the first line whose device is /dev/<bsd> itself or one of its slices (/dev/<bsd>s1), not
// another disk whose name merely starts the same (/dev/disk41); none when no line qualifies.
std::optional<std::string> find_mount_path(std::string_view mount_output, std::string_view bsd);

}  // namespace vorlane::storage
