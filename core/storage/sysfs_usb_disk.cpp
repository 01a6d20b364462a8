/*
 * Walks the entries of `block` under the root in path order, stops at the first whose USB ancestor
 * has the wanted ids, then reads the device numbers of that disk and its partitions. Entries and
 * root are made canonical first, because the ids are sought by climbing from the real device
 * folder up to that root. A disk that cannot be resolved, matched or read is passed over, and the
 * search goes on.
 */
#include "core/storage/sysfs_usb_disk.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "core/storage/sysfs_usb_device.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

// "8:17" in the node's dev file.
std::optional<BlockNode> read_node(const fs::path& folder) {
  const auto dev = read_sys_attribute(folder / "dev");
  if (!dev) return std::nullopt;
  BlockNode node{folder.filename().string()};
  char tail = 0;
  // The %c must match nothing: "8:17" converts two fields, "8:17x" three, which is refused.
  if (std::sscanf(dev->c_str(), "%u:%u%c", &node.major, &node.minor, &tail) != 2) return std::nullopt;
  return node;
}

bool is_on_usb_device(const fs::path& device_folder, const fs::path& sys_root, std::uint16_t vendor_id,
                      std::uint16_t product_id) {
  const auto ids = usb_ids_above(device_folder, sys_root);
  return ids && ids->vendor_id == vendor_id && ids->product_id == product_id;
}

std::vector<BlockNode> partitions_of(const fs::path& disk_folder) {
  std::vector<BlockNode> parts;
  std::error_code ec;
  fs::directory_iterator it(disk_folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    // A failed check skips this entry alone; only `ec` ends the walk.
    if (!it->is_directory(entry_ec) || !fs::exists(it->path() / "partition", entry_ec)) continue;
    if (auto node = read_node(it->path())) parts.push_back(std::move(*node));
  }
  // Plain string order: sdb10 comes before sdb2.
  std::ranges::sort(parts, {}, &BlockNode::name);
  return parts;
}

}  // namespace

std::optional<UsbDisk> find_usb_disk(const fs::path& sys_root, std::uint16_t vendor_id, std::uint16_t product_id) {
  std::error_code ec;
  const fs::path root = fs::canonical(sys_root, ec);
  if (ec) return std::nullopt;
  std::vector<fs::path> disks;
  fs::directory_iterator it(root / "block", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) disks.push_back(it->path());
  std::ranges::sort(disks);
  for (const fs::path& link : disks) {
    std::error_code link_ec;
    const fs::path folder = fs::canonical(link, link_ec);
    if (link_ec || !is_on_usb_device(folder, root, vendor_id, product_id)) continue;
    auto disk = read_node(folder);
    if (!disk) continue;
    disk->name = link.filename().string();
    return UsbDisk{std::move(*disk), partitions_of(folder)};
  }
  return std::nullopt;
}

}  // namespace vorlane::storage
