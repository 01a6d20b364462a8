#pragma once
// Test helper: a fixture of Linux's /sys with USB devices and what the kernel hangs below them: disks (with
// /sys/block links) and hidraw nodes (with /sys/class/hidraw links).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/testing/test_folder.hpp"

namespace vorlane::testing {

class SysTree {
 public:
  explicit SysTree(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // A USB device at `port` (1-2) with its ids as the kernel prints them (0483, 572a); gives its folder.
  std::filesystem::path add_usb_device(const std::string& port, const std::string& vendor,
                                       const std::string& product) const {
    const std::filesystem::path folder = root_ / "devices/pci0000:00/0000:00:14.0/usb1" / port;
    std::filesystem::create_directories(folder);
    write_file(folder / "idVendor", vendor + "\n");
    write_file(folder / "idProduct", product + "\n");
    return folder;
  }

  // A disk (sdb, "8:16") on the USB device at `port`, with its partitions (name, "major:minor").
  void add_disk(const std::string& port, const std::string& vendor, const std::string& product, const std::string& name,
                const std::string& dev, const std::vector<std::pair<std::string, std::string>>& parts = {}) const {
    // The interface folder carries no ids of its own; the device above it does.
    const std::filesystem::path disk =
        add_usb_device(port, vendor, product) / (port + ":1.0/host6/target6:0:0/6:0:0:0/block") / name;
    std::filesystem::create_directories(disk);
    write_file(disk / "dev", dev + "\n");
    for (const auto& [part, part_dev] : parts) {
      std::filesystem::create_directories(disk / part);
      write_file(disk / part / "dev", part_dev + "\n");
      write_file(disk / part / "partition", "1\n");
    }
    link(disk, root_ / "block" / name);
  }

  // A hidraw node (hidraw3) of the USB device at `port`.
  void add_hidraw(const std::string& port, const std::string& vendor, const std::string& product,
                  const std::string& name) const {
    const std::filesystem::path hid =
        add_usb_device(port, vendor, product) / (port + ":1.0") / ("0003:" + vendor + ":" + product + ".0001");
    const std::filesystem::path node = hid / "hidraw" / name;
    std::filesystem::create_directories(node);
    write_file(node / "dev", "243:0\n");
    std::filesystem::create_directory_symlink(std::filesystem::relative(hid, node), node / "device");
    link(node, root_ / "class/hidraw" / name);
  }

 private:
  static void link(const std::filesystem::path& target, const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    std::filesystem::create_directory_symlink(std::filesystem::relative(target, at.parent_path()), at);
  }

  std::filesystem::path root_;
};

}  // namespace vorlane::testing
