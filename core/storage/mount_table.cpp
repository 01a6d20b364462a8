/*
 * Picks one disk's mount path out of the mount listing by matching the device at the start of a
 * line, then cutting the path from between " on " and the options.
 */
#include "core/storage/mount_table.hpp"

#include "core/storage/tool_output.hpp"

namespace vorlane::storage {

std::optional<std::string> find_mount_path(std::string_view mount_output, std::string_view bsd) {
  const std::string prefix = "/dev/" + std::string(bsd);
  for (const std::string& line : tool_output_lines(mount_output)) {
    // A line that ends with the device name has no next character to test.
    if (!line.starts_with(prefix) || line.size() == prefix.size()) continue;
    if (const char next = line[prefix.size()]; next != 's' && next != ' ') continue;
    // The first " on " ends the device, so a folder name holding " on " stays whole.
    const size_t on = line.find(" on ");
    if (on == std::string::npos) continue;
    const std::string_view rest = std::string_view(line).substr(on + 4);
    // The last " (" opens the options, so a folder name holding " (" stays whole.
    const size_t options = rest.rfind(" (");
    if (options == std::string_view::npos) continue;
    return std::string(rest.substr(0, options));
  }
  return std::nullopt;
}

}  // namespace vorlane::storage
