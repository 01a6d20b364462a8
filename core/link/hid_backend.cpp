/*
 * Converts a listed HID device to JSON; a text the library did not supply is written as null, so
 * its key is still present.
 */
#include "core/link/hid_backend.hpp"

namespace vorlane::link {

void to_json(Json& j, const HidDeviceInfo& d) {
  auto opt = [](const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); };
  j = Json{{"vendor_id", d.vendor_id},
           {"product_id", d.product_id},
           {"product", opt(d.product)},
           {"manufacturer", opt(d.manufacturer)},
           {"serial_number", opt(d.serial_number)},
           {"path", d.path}};
}

}  // namespace vorlane::link
