/*
 * Trims the text first, so the count and the control check cover only what is kept.
 */
#include "core/library/player_label.hpp"

#include "core/text.hpp"

namespace vorlane::library {

PlayerLabel player_label(std::string_view given) {
  PlayerLabel label{std::string(trim_white_space(given))};
  // next_code_point moves `i` on; the loop header only counts characters.
  for (size_t i = 0; i < label.text.size(); ++label.characters) {
    const char32_t c = next_code_point(label.text, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || is_format_character(c)) label.has_control = true;
  }
  return label;
}

}  // namespace vorlane::library
