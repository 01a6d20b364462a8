#include "core/app.hpp"

#include "core/link/hidapi_backend.hpp"
#include "core/platform/os.hpp"
#include "core/sim/virtual_hid.hpp"

namespace vorlane {

namespace {

link::HidLibraryFactory library_factory(sim::VirtualPedal* pedal) {
  if (!pedal) return link::open_hidapi;
  return [pedal]() -> Result<std::unique_ptr<link::HidLibrary>> {
    // Real pedals stay reachable beside the virtual one.
    auto real = link::open_hidapi();
    return sim::virtual_hid_library(*pedal, real ? std::move(*real) : nullptr);
  };
}

// The virtual pedal keeps its memory between runs beside the library, in the app data folder.
std::unique_ptr<sim::VirtualPedal> make_virtual_pedal() {
  sim::VirtualPedalOptions options;
  if (auto app_data = platform::app_data_dir()) options.state_folder = *app_data / "virtual-pedal";
  return std::make_unique<sim::VirtualPedal>(options);
}

}  // namespace

App::App(const AppOptions& options, EventSink& events)
    : pedal_(options.simulate ? make_virtual_pedal() : nullptr),
      hid_(library_factory(pedal_.get()), events),
      dispatcher_(commands::Context{hid_, events, commands::system_folders()}) {}

// The dispatcher goes first (its workers may use the link), then the link, then the pedal.
App::~App() = default;

}  // namespace vorlane
