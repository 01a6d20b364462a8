#pragma once
// Text helpers shared by every message the core builds.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace vorlane {

// "<description> (os error N)", as the OS describes errno N.
std::string os_error_text(int errnum);
std::string os_error_text(const std::error_code& ec);

// The value in double quotes, with '"' and '\' escaped and control characters as escapes.
std::string quoted_form(std::string_view value);

// Bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The code point that starts at bytes[i], moving i past it. An invalid sequence reads as U+FFFD and is passed
// over exactly as lossy_utf8 passes over it.
char32_t next_code_point(std::string_view bytes, size_t& i);

// Unicode's White_Space property.
bool is_white_space(char32_t c);

// `text` (valid UTF-8) without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

// Unicode's general category Cf (format characters, Unicode 15): invisible marks such as U+202E, which shows the
// text after it right to left, or U+200B, the zero-width space.
bool is_format_character(char32_t c);

// A path as text, invalid UTF-8 replaced by U+FFFD.
std::string path_text(const std::filesystem::path& path);

// 500ms, 800ms, 3s, 5s: whole seconds in s, anything else in ms.
std::string duration_text(std::chrono::milliseconds d);

}  // namespace vorlane
