#pragma once

#include "core/link/hid_backend.hpp"

namespace vorlane::link {

// hidapi (hidraw backend on Linux).
Result<std::unique_ptr<HidLibrary>> open_hidapi();

}  // namespace vorlane::link
