#pragma once
// A short text the player types to label something (a tag, a backup's name), as the core keeps it: white space
// trimmed at both ends, and measured and searched for characters that have no place on one line of a label.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane::library {

struct PlayerLabel {
  std::string text;            // trimmed
  std::size_t characters = 0;  // code points of `text`
  // A C0 or C1 control, DEL, or an invisible format character (U+202E would show what follows backwards).
  bool has_control = false;
};

PlayerLabel player_label(std::string_view given);

}  // namespace vorlane::library
