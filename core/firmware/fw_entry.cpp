/*
 * Builds the list entry for one image by reading it, checking its header and then its sidecar, and
 * stopping at the first failure, whose text becomes the detail. A failure is therefore part of the
 * entry and not an error of the call, so one bad file cannot spoil a list.
 */
#include "core/firmware/fw_entry.hpp"

#include "core/file_bytes.hpp"
#include "core/firmware/image.hpp"
#include "core/firmware/sidecar.hpp"
#include "core/storage/apple_double.hpp"
#include "core/text.hpp"

namespace vorlane::firmware {

void to_json(Json& j, const FwEntry& entry) {
  j = Json::object();
  j["file_name"] = entry.file_name;
  j["path"] = entry.path;
  j["size"] = entry.size;
  j["valid"] = entry.valid;
  j["detail"] = entry.detail;
}

FwEntry fw_entry(const std::filesystem::path& path) {
  FwEntry entry;
  entry.file_name = path_text(path.filename());
  entry.path = path_text(path);
  // On this path size stays 0, because it is taken from the bytes read.
  if (const auto bytes = read_file_bytes(path, kImageFileLimit); !bytes) {
    entry.detail = "unreadable: " + bytes.error();
  } else {
    entry.size = bytes->size();
    if (const auto description = validate_fw_bin(*bytes); !description) {
      entry.detail = description.error();
    } else if (const auto sidecar = fw_sidecar_sha256(path, *bytes); !sidecar) {
      entry.detail = sidecar.error();
    } else {
      entry.valid = true;
      entry.detail = *description + (*sidecar == SidecarCheck::verified ? ", sha256 OK ✓" : "");
    }
  }
  // Comes last so that it overrides whatever the content checks decided.
  if (storage::is_apple_double(path)) {
    entry.valid = false;
    entry.detail = "AppleDouble junk (blocks the bootloader's *.bin search)";
  }
  return entry;
}

}  // namespace vorlane::firmware
