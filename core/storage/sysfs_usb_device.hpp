#pragma once
// The USB device above a device folder of Linux's /sys: a disk, a hidraw node and the like sit some folders below
// the USB device they belong to, whose idVendor and idProduct files hold its ids in hexadecimal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlane::storage {

struct UsbIds {
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
};

// A small attribute file of /sys, trimmed; none when it cannot be read.
std::optional<std::string> read_sys_attribute(const std::filesystem::path& file);

// The ids of the nearest folder, from `device_folder` up to `sys_root` (both canonical), that carries USB ids;
// none when none does (a device on another bus) or its ids cannot be read.
std::optional<UsbIds> usb_ids_above(const std::filesystem::path& device_folder, const std::filesystem::path& sys_root);

}  // namespace vorlane::storage
