#pragma once

#include "core/link/hid_backend.hpp"
#include "core/sim/virtual_pedal.hpp"

namespace vorlane::sim {

// A HID library that shows the virtual pedal beside the devices of `real`
// (which may be null), so a real pedal still works in a simulated run.
std::unique_ptr<link::HidLibrary> virtual_hid_library(VirtualPedal& pedal, std::unique_ptr<link::HidLibrary> real);

}  // namespace vorlane::sim
