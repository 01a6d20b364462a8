#include "core/app.hpp"

#include <chrono>

#include "core/import/opened_files.hpp"
#include "core/link/hidapi_backend.hpp"
#include "core/os/os.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/stale_temp_files.hpp"

namespace vorlane {

namespace {

// A temporary file this old is no write of a run still going: one that was killed left it.
constexpr auto kStaleTempAge = std::chrono::minutes(1);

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
  if (auto app_data = os::app_data_dir()) options.state_folder = *app_data / "virtual-pedal";
  return std::make_unique<sim::VirtualPedal>(options);
}

// The virtual pedal's drive: a folder beside its memory.
std::shared_ptr<sim::VirtualDrive> make_virtual_drive() {
  const auto app_data = os::app_data_dir();
  const std::filesystem::path base = app_data ? *app_data : std::filesystem::temp_directory_path() / os::kAppIdentifier;
  return std::make_shared<sim::VirtualDrive>(base / "virtual-drive");
}

std::shared_ptr<storage::Drive> drive_for(const std::shared_ptr<sim::VirtualDrive>& virtual_drive) {
  if (virtual_drive) return virtual_drive;
  return storage::system_drive();
}

}  // namespace

App::App(const AppOptions& options, EventSink& events)
    : drive_(options.simulate ? make_virtual_drive() : nullptr),
      pedal_(options.simulate ? make_virtual_pedal() : nullptr),
      hid_(library_factory(pedal_.get()), events),
      opened_files_(events, "app://opened-files"),
      dispatcher_(commands::Context{hid_, events, commands::system_folders(), drive_for(drive_)}) {
  // On a worker, so a slow disk does not hold up the start.
  dispatcher_.post([] {
    const auto app_data = os::app_data_dir();
    if (app_data) remove_stale_temp_files(*app_data, std::filesystem::file_time_type::clock::now() - kStaleTempAge);
  });
  if (!options.opened_files.empty()) {
    dispatcher_.post([this, files = options.opened_files] {
      opened_files_.set(import::import_opened_files(os::app_data_dir(), files));
    });
  }
  // MODE_SWITCH turns the virtual pedal into its drive; ejecting the drive starts the pedal again in HID mode,
  // installing an update image left on the drive.
  if (drive_) {
    pedal_->on_storage_mode([drive = drive_.get()](bool present) { present ? drive->attach() : drive->detach(); });
    drive_->on_eject([pedal = pedal_.get(), folder = drive_->folder()] { pedal->start_after_eject(folder); });
  }
}

// The dispatcher goes first (its workers may use the link and the opened files' event), then the link, then the
// pedal, then its drive.
App::~App() = default;

}  // namespace vorlane
