#pragma once
// Finds a USB disk in Linux's /sys: each /sys/block/<name> leads, through its link into /sys/devices, to the USB
// device above it, whose idVendor and idProduct files hold its ids in hexadecimal.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::storage {

struct BlockNode {
  std::string name;  // sdb, sdb1: the node under /dev
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
};

struct UsbDisk {
  BlockNode disk;
  std::vector<BlockNode> partitions;  // in name order
};

// The first disk, in name order, whose nearest USB device above it has the given ids; none when there is none.
// `sys_root` stands for /sys.
std::optional<UsbDisk> find_usb_disk(const std::filesystem::path& sys_root, std::uint16_t vendor_id,
                                     std::uint16_t product_id);

}  // namespace vorlane::storage
