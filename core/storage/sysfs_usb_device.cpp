/*
 * Finds a device's USB ids by climbing from its sysfs folder to the nearest ancestor with an
 * idVendor file, then parsing that folder's two id attributes.
 */
#include "core/storage/sysfs_usb_device.hpp"

#include <charconv>
#include <fstream>
#include <system_error>

#include "core/text.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

// The kernel prints ids as four hexadecimal digits.
std::optional<std::uint16_t> read_id(const fs::path& file) {
  const auto text = read_sys_attribute(file);
  if (!text || text->empty()) return std::nullopt;
  std::uint16_t id = 0;
  const char* end = text->data() + text->size();
  const auto [at, ec] = std::from_chars(text->data(), end, id, 16);
  // The whole text must be hex: "1a2b" gives 0x1a2b, while "0x1a" stops at the x and yields
  // nothing.
  if (ec != std::errc() || at != end) return std::nullopt;
  return id;
}

}  // namespace

std::optional<std::string> read_sys_attribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Hitting the end before 256 bytes is normal, so the count read decides the length, not the
  // stream state.
  text.resize(static_cast<size_t>(in.gcount()));
  return std::string(trim_white_space(text));
}

std::optional<UsbIds> usb_ids_above(const fs::path& device_folder, const fs::path& sys_root) {
  // A root or empty path is its own parent, which ends the climb when sys_root is never met.
  for (fs::path at = device_folder; at != sys_root && at != at.parent_path(); at = at.parent_path()) {
    std::error_code ec;
    if (!fs::exists(at / "idVendor", ec)) continue;
    const auto vendor = read_id(at / "idVendor");
    const auto product = read_id(at / "idProduct");
    if (!vendor || !product) return std::nullopt;
    return UsbIds{*vendor, *product};
  }
  return std::nullopt;
}

}  // namespace vorlane::storage
