#pragma once
// The application's identity and the composition of its core: link state,
// the virtual pedal when simulating, and the command dispatcher.

#include <filesystem>
#include <memory>
#include <vector>

#include "core/dispatcher.hpp"
#include "core/held_event.hpp"
#include "core/link/link.hpp"
#include "core/sim/virtual_drive.hpp"
#include "core/sim/virtual_pedal.hpp"

namespace vorlane {

inline constexpr const char* kProductName = "VORLANE Librarian";
inline constexpr const char* kPackageName = "vorlane-librarian";
inline constexpr const char* kVersion = "0.1.7";

struct AppOptions {
  bool simulate = false;
  // Full paths of files named on the command line: imported at start, their outcome sent to the page as
  // "app://opened-files" once it is ready (import/opened_files.hpp).
  std::vector<std::filesystem::path> opened_files = {};
};

class App {
 public:
  // `events` receives every event of the core and must outlive the App.
  App(const AppOptions& options, EventSink& events);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Dispatcher& dispatcher() { return dispatcher_; }
  // The page has loaded and wired its listeners ("app.ready"); any thread.
  void page_ready() { opened_files_.release(); }
  sim::VirtualPedal* virtual_pedal() { return pedal_.get(); }
  sim::VirtualDrive* virtual_drive() { return drive_.get(); }

 private:
  std::shared_ptr<sim::VirtualDrive> drive_;  // first, so the pedal's thread never outlives it
  std::unique_ptr<sim::VirtualPedal> pedal_;
  link::HidState hid_;
  HeldEvent opened_files_;
  Dispatcher dispatcher_;
};

}  // namespace vorlane
