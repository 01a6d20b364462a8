/*
 * Merges one simulated pedal into the HID library it wraps: enumeration appends the pedal to the
 * wrapped library's list, and each open request is matched against the pedal before it is passed
 * on. Without a wrapped library the pedal is the one device that can be found. The pedal is held
 * by reference, so it must outlive this library.
 */
#include "core/sim/virtual_hid.hpp"

#include <fmt/format.h>

#include <cerrno>

#include "core/text.hpp"

namespace vorlane::sim {

namespace {

class VirtualHidLibrary final : public link::HidLibrary {
 public:
  VirtualHidLibrary(VirtualPedal& pedal, std::unique_ptr<link::HidLibrary> real)
      : pedal_(pedal), real_(std::move(real)) {}

  Result<std::vector<link::HidDeviceInfo>> enumerate() override {
    std::vector<link::HidDeviceInfo> devices;
    if (real_) {
      auto found = real_->enumerate();
      if (!found) return found;
      devices = std::move(*found);
    }
    if (pedal_.present()) devices.push_back(pedal_.info());
    return devices;
  }

  Result<std::unique_ptr<link::HidDevice>> open_path(const std::string& path) override {
    if (path == kVirtualPath) return pedal_.open();
    if (real_) return real_->open_path(path);
    return fail(os_error_text(ENOENT));
  }

  Result<std::unique_ptr<link::HidDevice>> open_ids(uint16_t vendor_id, uint16_t product_id) override {
    const auto info = pedal_.info();
    // An unplugged pedal does not claim its ids, so a real one with the same ids is opened
    // instead.
    if (vendor_id == info.vendor_id && product_id == info.product_id && pedal_.present()) return pedal_.open();
    if (real_) return real_->open_ids(vendor_id, product_id);
    return fail(fmt::format("no HID device with vendor id 0x{:04X} and product id 0x{:04X}", vendor_id, product_id));
  }

 private:
  VirtualPedal& pedal_;
  std::unique_ptr<link::HidLibrary> real_;
};

}  // namespace

std::unique_ptr<link::HidLibrary> virtual_hid_library(VirtualPedal& pedal, std::unique_ptr<link::HidLibrary> real) {
  return std::make_unique<VirtualHidLibrary>(pedal, std::move(real));
}

}  // namespace vorlane::sim
