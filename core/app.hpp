#pragma once
// The application's identity and the composition of its core: link state,
// the virtual pedal when simulating, and the command dispatcher.

#include <memory>

#include "core/dispatcher.hpp"
#include "core/link/link.hpp"
#include "core/sim/virtual_drive.hpp"
#include "core/sim/virtual_pedal.hpp"

namespace vorlane {

inline constexpr const char* kProductName = "VORLANE Librarian";
inline constexpr const char* kPackageName = "vorlane-librarian";
inline constexpr const char* kVersion = "0.1.7";

struct AppOptions {
  bool simulate = false;
};

class App {
 public:
  // `events` receives every event of the core and must outlive the App.
  App(const AppOptions& options, EventSink& events);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Dispatcher& dispatcher() { return dispatcher_; }
  sim::VirtualPedal* virtual_pedal() { return pedal_.get(); }
  sim::VirtualDrive* virtual_drive() { return drive_.get(); }

 private:
  std::shared_ptr<sim::VirtualDrive> drive_;  // first, so the pedal's thread never outlives it
  std::unique_ptr<sim::VirtualPedal> pedal_;
  link::HidState hid_;
  Dispatcher dispatcher_;
};

}  // namespace vorlane
