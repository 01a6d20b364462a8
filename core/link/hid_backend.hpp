#pragma once
// The seam between the link and a HID library: hidapi for real pedals, the
// virtual pedal for running and testing without hardware.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::link {

struct HidDeviceInfo {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  std::optional<std::string> product;
  std::optional<std::string> manufacturer;
  std::optional<std::string> serial_number;
  std::string path;
};

void to_json(Json& j, const HidDeviceInfo& d);

// One open device. Used by one thread at a time (the link's I/O thread).
class HidDevice {
 public:
  virtual ~HidDevice() = default;
  // One output report: the report-ID byte followed by the report.
  virtual Status write(std::span<const uint8_t> report) = 0;
  // Waits at most timeout_ms for one input report; 0 bytes means nothing arrived, or the read was woken.
  virtual Result<size_t> read(std::span<uint8_t> buffer, int timeout_ms) = 0;
  // What any thread may call, also after the device is closed, to end the read in progress at once (or the next
  // one, when none is in progress). Empty when reads cannot be cut short, as with hidapi.
  virtual std::function<void()> read_waker() { return {}; }
};

// One instance of a HID library. Errors are the library's own texts.
class HidLibrary {
 public:
  virtual ~HidLibrary() = default;
  virtual Result<std::vector<HidDeviceInfo>> enumerate() = 0;
  virtual Result<std::unique_ptr<HidDevice>> open_path(const std::string& path) = 0;
  virtual Result<std::unique_ptr<HidDevice>> open_ids(uint16_t vendor_id, uint16_t product_id) = 0;
};

// Creates a fresh library instance; called for each listing and each connect.
using HidLibraryFactory = std::function<Result<std::unique_ptr<HidLibrary>>()>;

}  // namespace vorlane::link
