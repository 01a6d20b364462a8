#include "core/link/hidapi_backend.hpp"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include <fmt/format.h>

#include "core/text.hpp"

namespace vorlane::link {

namespace {

// hidapi hands out wchar_t strings (UTF-32 here); encode them as UTF-8 without
// depending on the process locale.
std::string narrow(const wchar_t* w) {
  std::string out;
  for (; w && *w; ++w) {
    auto c = static_cast<uint32_t>(*w);
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> optional_text(const wchar_t* w) {
  if (!w) return std::nullopt;
  return narrow(w);
}

std::string error_text(hid_device* dev, const char* fallback) {
  const wchar_t* e = hid_error(dev);
  std::string text = narrow(e);
  return text.empty() ? fallback : text;
}

// hidapi keeps the text of its last failure outside any device in one global, replaced by each listing and open;
// listings also run on workers (the connection diagnosis), so those calls and the reading of that text are taken
// one at a time.
std::mutex& global_error_mutex() {
  static std::mutex mutex;
  return mutex;
}

class HidapiDevice final : public HidDevice {
 public:
  explicit HidapiDevice(hid_device* dev) : dev_(dev) {}
  ~HidapiDevice() override { hid_close(dev_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  Status write(std::span<const uint8_t> report) override {
    if (hid_write(dev_, report.data(), report.size()) < 0) return fail(error_text(dev_, "write error"));
    return {};
  }

  Result<size_t> read(std::span<uint8_t> buffer, int timeout_ms) override {
    const int n = hid_read_timeout(dev_, buffer.data(), buffer.size(), timeout_ms);
    if (n < 0) return fail(error_text(dev_, "read error"));
    return static_cast<size_t>(n);
  }

 private:
  hid_device* dev_;
};

class Hidapi final : public HidLibrary {
 public:
  Result<std::vector<HidDeviceInfo>> enumerate() override {
    std::vector<HidDeviceInfo> out;
    std::lock_guard lock(global_error_mutex());
    hid_device_info* list = hid_enumerate(0, 0);
    // hidapi answers NULL both when it fails and when there is nothing to list; only its error text tells which.
    if (!list) {
      std::string text = narrow(hid_error(nullptr));
      if (text.empty() || text == "Success" || text == "No HID devices found in the system.") return out;
      return fail(std::move(text));
    }
    for (auto* d = list; d; d = d->next) {
      out.push_back({d->vendor_id, d->product_id, optional_text(d->product_string),
                     optional_text(d->manufacturer_string), optional_text(d->serial_number),
                     lossy_utf8(d->path ? d->path : "")});
    }
    hid_free_enumeration(list);
    return out;
  }

  Result<std::unique_ptr<HidDevice>> open_path(const std::string& path) override {
    std::unique_lock lock(global_error_mutex());
    hid_device* dev = hid_open_path(path.c_str());
    if (dev) return std::make_unique<HidapiDevice>(dev);
    std::string text = error_text(nullptr, "failed to open the device");
    lock.unlock();
    // hidapi's text of a failed open is in the locale's language, so whether access was refused is asked anew.
    return fail(open_failure_text(text, node_access_error(path)));
  }

  // What hid_open does, but through open_path, so that a refused open says how to get access here too.
  Result<std::unique_ptr<HidDevice>> open_ids(uint16_t vendor_id, uint16_t product_id) override {
    std::string path;
    {
      std::lock_guard lock(global_error_mutex());
      hid_device_info* list = hid_enumerate(vendor_id, product_id);
      if (!list) return fail(error_text(nullptr, "no device with the requested ids"));
      path = list->path ? list->path : "";
      hid_free_enumeration(list);
    }
    return open_path(path);
  }
};

}  // namespace

int node_access_error(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::string open_failure_text(std::string_view library_text, int access_error) {
  if (access_error != EACCES && access_error != EPERM) return std::string(library_text);
  return fmt::format(
      "{} — this user may not use the pedal: install the vorlane-librarian package, or copy its udev rule "
      "(packaging/linux/60-vorlane-librarian.rules in the source) to /etc/udev/rules.d/, then unplug the pedal "
      "and plug it in again",
      library_text);
}

Result<std::unique_ptr<HidLibrary>> open_hidapi() {
  // hid_init is process-wide and idempotent; hid_exit would pull the rug from
  // devices other instances still hold, so it is never called.
  std::lock_guard lock(global_error_mutex());
  if (hid_init() != 0) return fail(error_text(nullptr, "hidapi could not be initialised"));
  return std::make_unique<Hidapi>();
}

}  // namespace vorlane::link
