/*
 * Walks the hidraw class folder of sysfs, resolves each entry's device link, and keeps those whose
 * USB ids above match the pedal's, each with the result of an access check on its node. An
 * unreadable root or class folder yields no nodes.
 */
#include "core/diagnosis/hidraw_nodes.hpp"

#include <algorithm>
#include <system_error>

#include "core/link/hidapi_backend.hpp"
#include "core/link/link.hpp"
#include "core/storage/sysfs_usb_device.hpp"

namespace vorlane::diagnosis {

namespace fs = std::filesystem;

std::vector<HidrawNode> pedal_hidraw_nodes(const fs::path& sys_root, const fs::path& dev_root) {
  std::error_code ec;
  const fs::path root = fs::canonical(sys_root, ec);
  if (ec) return {};
  std::vector<fs::path> entries;
  fs::directory_iterator it(root / "class" / "hidraw", ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(it->path());
  // Directory order is unspecified, so names are sorted as text: hidraw10 comes before hidraw2.
  std::ranges::sort(entries);

  std::vector<HidrawNode> nodes;
  for (const fs::path& entry : entries) {
    std::error_code link_ec;
    const fs::path device = fs::canonical(entry / "device", link_ec);
    // An entry whose link no longer resolves, as after an unplug, costs only itself.
    if (link_ec) continue;
    const auto ids = storage::usb_ids_above(device, root);
    if (!ids || ids->vendor_id != link::kVendorId ||
        (ids->product_id != link::kProductId && ids->product_id != link::kProductIdAlt)) {
      continue;
    }
    fs::path node = dev_root / entry.filename();
    const int refusal = link::node_access_error(node.string());
    nodes.push_back({std::move(node), ids->product_id, refusal});
  }
  return nodes;
}

}  // namespace vorlane::diagnosis
