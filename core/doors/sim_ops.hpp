#pragma once
// The player's side of the virtual pedal, for scripts and the interface's browser tests: "sim.*" shell
// operations that turn its knobs, step on its footswitches, pull its cable, change its firmware, inject link
// faults, eject its drive as a file manager would and send stream frames of a test's choosing.

namespace vorlane {
class App;
class Bridge;
}  // namespace vorlane

namespace vorlane::doors {

// Adds the "sim.*" operations when the app runs the virtual pedal (--simulate); nothing otherwise.
void add_sim_ops(Bridge& bridge, App& app);

}  // namespace vorlane::doors
