#pragma once

#include <cstddef>
#include <string>

namespace vorlane::doors {

// `bytes` bytes from the system's secure random source, as lower-case hex.
std::string random_hex(std::size_t bytes);

}  // namespace vorlane::doors
