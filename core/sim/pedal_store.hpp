#pragma once
// The virtual pedal's memory between runs: one "pedal.json" in its folder, holding what a real pedal keeps over
// a power cycle (slots, the last sound, banks, global settings, firmware version).

#include <filesystem>
#include <optional>

#include "core/result.hpp"
#include "core/sim/pedal_state.hpp"

namespace vorlane::sim {

// The state kept in `folder`, powered up; none when nothing usable is there (a new pedal starts from the factory).
std::optional<PedalState> load_pedal_state(const std::filesystem::path& folder);

// Creates the folder when needed and replaces the file whole. Errors are the OS error text.
Status save_pedal_state(const std::filesystem::path& folder, const PedalState& state);

}  // namespace vorlane::sim
