#pragma once
// Reads Linux's /proc/<pid>/mountinfo: "<id> <parent> <major>:<minor> <root> <mount point> <options> ... - ...",
// with blanks, tabs, newlines and backslashes in paths written as octal escapes (\040, \011, \012, \134).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlane::storage {

struct MountInfoEntry {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::string root;         // the folder of the file system mounted here, "/" for all of it; unescaped bytes
  std::string mount_point;  // unescaped bytes
};

// Every well-formed line, in order; malformed lines are passed over.
std::vector<MountInfoEntry> parse_mountinfo(std::string_view text);

// Each backslash followed by three octal digits (at most \377) becomes that byte; anything else stays.
std::string unescape_mountinfo(std::string_view field);

}  // namespace vorlane::storage
