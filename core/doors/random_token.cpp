#include "core/doors/random_token.hpp"

#include <sodium.h>

#include <cstdlib>
#include <vector>

namespace vorlane::doors {

std::string random_hex(std::size_t bytes) {
  // Without a working random source no secret can be made; nothing sensible is left to run.
  if (sodium_init() < 0) std::abort();
  std::vector<unsigned char> raw(bytes);
  randombytes_buf(raw.data(), raw.size());
  std::string hex(bytes * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
  hex.pop_back();
  return hex;
}

}  // namespace vorlane::doors
