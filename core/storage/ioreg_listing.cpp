/*
 * Scans the ioreg text from top to bottom and returns the first non-empty disk name met while the
 * remembered vendor and product numbers match the pedal. Numbers and names are both cut from what
 * follows a line's last equals sign.
 */
#include "core/storage/ioreg_listing.hpp"

#include "core/storage/drive.hpp"
#include "core/storage/tool_output.hpp"
#include "core/text.hpp"

namespace vorlane::storage {

namespace {

std::string_view after_last_equals(std::string_view line) {
  const size_t eq = line.rfind('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

}  // namespace

std::uint32_t ioreg_number(std::string_view line) {
  std::string_view text = trim_white_space(after_last_equals(line));
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the run:
    // 4294967295 passes, 4294967296 gives 0.
    if (value > UINT32_MAX) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::optional<std::string> find_drive_bsd_name(std::string_view ioreg_output) {
  // Never reset: the numbers are those of the latest lines seen, whichever node printed them.
  std::uint32_t vendor = 0;
  std::uint32_t product = 0;
  for (const std::string& line : tool_output_lines(ioreg_output)) {
    if (line.find("\"idVendor\" =") != std::string::npos) {
      vendor = ioreg_number(line);
    } else if (line.find("\"idProduct\" =") != std::string::npos) {
      product = ioreg_number(line);
    } else if (line.find("\"BSD Name\" =") != std::string::npos && vendor == kDriveVendorId &&
               product == kDriveProductId) {
      std::string_view name = trim_white_space(after_last_equals(line));
      while (name.starts_with('"')) name.remove_prefix(1);
      while (name.ends_with('"')) name.remove_suffix(1);
      // An empty name does not end the search; a later line can still supply one while the ids
      // hold.
      if (!name.empty()) return std::string(name);
    }
  }
  return std::nullopt;
}

}  // namespace vorlane::storage
