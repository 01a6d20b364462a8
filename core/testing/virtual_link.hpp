#pragma once
// A link over a virtual pedal with pacing off, recording its events: the
// ground most command and link tests stand on.

#include "core/link/link.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/recording_sink.hpp"

namespace vorlane::testing {

inline sim::VirtualPedalOptions unpaced() {
  sim::VirtualPedalOptions options;
  options.pacing = false;
  return options;
}

struct VirtualLink {
  explicit VirtualLink(sim::VirtualPedalOptions options = unpaced()) : pedal(std::move(options)) {}

  sim::VirtualPedal pedal;
  RecordingSink events;
  link::HidState hid{
      [this]() -> Result<std::unique_ptr<link::HidLibrary>> { return sim::virtual_hid_library(pedal, nullptr); },
      events};
};

}  // namespace vorlane::testing
