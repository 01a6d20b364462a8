#pragma once
// The pedal's hidraw nodes on Linux: each /sys/class/hidraw/<name> leads, through its device link, to the USB
// device it belongs to; the node itself is /dev/<name>. Whether this user may open it is asked of the node.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vorlane::diagnosis {

struct HidrawNode {
  std::filesystem::path node;  // /dev/hidraw3
  std::uint16_t product_id = 0;
  int access_error = 0;  // 0 when this user may open it for reading and writing, else the errno of the refusal
};

// The nodes of USB devices with the pedal's vendor and HID product ids, in name order. `sys_root` and `dev_root`
// stand for /sys and /dev.
std::vector<HidrawNode> pedal_hidraw_nodes(const std::filesystem::path& sys_root,
                                           const std::filesystem::path& dev_root);

}  // namespace vorlane::diagnosis
