// An upload's name as the browser gives it, raw and form-escaped in the query: the staged name is always one
// plain, visible file name inside its group's folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/doors/upload_staging.hpp"
#include "core/doors/web_access.hpp"
#include "core/text.hpp"

namespace {

void check_plain(const std::string& name) {
  using namespace vorlane;
  if (name.empty() || name == "." || name == ".." || name.size() > 200 || lossy_utf8(name) != name ||
      name.find_first_of("/\\") != std::string::npos || name.front() == ' ' || name.back() == ' ') {
    __builtin_trap();
  }
  for (size_t i = 0; i < name.size();) {
    const char32_t c = next_code_point(name, i);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || is_format_character(c)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorlane::doors;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  check_plain(plain_file_name(raw));
  const std::string target = "/upload?token=t&name=" + std::string(raw);
  if (const auto name = query_value(target, "name")) check_plain(plain_file_name(*name));
  (void)target_path(target);
  (void)check_upload_size(raw, size, 16);
  return 0;
}
