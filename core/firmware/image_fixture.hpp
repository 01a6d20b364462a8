#pragma once
// Test-only: firmware image files, an 8-byte header followed by a payload of filler bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorlane::firmware::fixture {

// `header` must be 8 bytes; write it with its length, std::string_view("...", 8), since it holds zeros.
inline std::string image(std::string_view header, std::size_t payload) {
  std::string bytes(header);
  bytes.resize(8 + payload, 'p');
  return bytes;
}

// A firmware update image: "firmware update image (<payload / 1024> KB)".
inline std::string firmware_image(std::size_t payload) {
  return image(std::string_view("\x87\x77\xEF\xFC\xF0\x00\x00\x00", 8), payload);
}

}  // namespace vorlane::firmware::fixture
