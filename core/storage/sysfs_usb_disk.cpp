/*
 * Looks through the block folder of a sysfs tree for a disk that sits on a USB device with given
 * ids. Each disk link is resolved to its device folder, the folders above it are climbed until one
 * carries USB ids, and on a match the disk's node and its partitions are read. Files that cannot
 * be read or parsed make an entry be skipped, not the search fail.
 */
#include "core/storage/sysfs_usb_disk.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/storage/tool_output.hpp"

namespace vorlane::storage {

namespace fs = std::filesystem;

namespace {

// A small attribute file of /sys, trimmed; none when it cannot be read.
std::optional<std::string> read_attribute(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // At most 256 bytes are read; a shorter file ends the read early, and gcount gives the length
  // that arrived.
  std::string text(256, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return std::string(trim_white_space(text));
}

// "8:17" in the node's dev file.
std::optional<BlockNode> read_node(const fs::path& folder) {
  const auto dev = read_attribute(folder / "dev");
  if (!dev) return std::nullopt;
  BlockNode node{folder.filename().string()};
  char tail = 0;
  // The extra %c catches trailing text: "8:17" fills two fields and passes, "8:17x" fills three
  // and is refused.
  if (std::sscanf(dev->c_str(), "%u:%u%c", &node.major, &node.minor, &tail) != 2) return std::nullopt;
  return node;
}

bool has_ids(const fs::path& device, std::uint16_t vendor_id, std::uint16_t product_id) {
  const auto vendor = read_attribute(device / "idVendor");
  const auto product = read_attribute(device / "idProduct");
  // The kernel prints both as four lower-case hexadecimal digits.
  return vendor && product && *vendor == fmt::format("{:04x}", vendor_id) &&
         *product == fmt::format("{:04x}", product_id);
}

// Walks up from the disk's device folder to the first one that carries USB ids, and checks them.
bool is_on_usb_device(const fs::path& device_folder, const fs::path& sys_root, std::uint16_t vendor_id,
                      std::uint16_t product_id) {
  // The second condition ends the climb at the file system's root, whose parent is itself.
  for (fs::path at = device_folder.parent_path(); at != sys_root && at != at.parent_path(); at = at.parent_path()) {
    std::error_code ec;
    // The nearest device with ids decides, so a hub further up is never compared.
    if (fs::exists(at / "idVendor", ec)) return has_ids(at, vendor_id, product_id);
  }
  return false;
}

std::vector<BlockNode> partitions_of(const fs::path& disk_folder) {
  std::vector<BlockNode> parts;
  std::error_code ec;
  fs::directory_iterator it(disk_folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code entry_ec;
    // Only partition folders hold a file named partition; a disk has other subfolders too.
    if (!it->is_directory(entry_ec) || !fs::exists(it->path() / "partition", entry_ec)) continue;
    if (auto node = read_node(it->path())) parts.push_back(std::move(*node));
  }
  std::ranges::sort(parts, {}, &BlockNode::name);
  return parts;
}

}  // namespace

std::optional<UsbDisk> find_usb_disk(const fs::path& sys_root, std::uint16_t vendor_id, std::uint16_t product_id) {
  std::error_code ec;
  // Device folders are resolved as well, so the climb can only recognise the root if this path is
  // canonical.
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
