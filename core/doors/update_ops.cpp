#include "core/doors/update_ops.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "core/app.hpp"
#include "core/bridge.hpp"

namespace vorlane::doors {

Updates::Updates(update::UpdateSettings settings, std::filesystem::path executable, EventSink& events)
    : settings_(std::move(settings)), executable_(std::move(executable)), events_(events) {}

Result<Json> Updates::check() const {
  // Nothing is offered to a copy that something else updates; the page shows no update, the log says why.
  if (auto elsewhere = update::updated_elsewhere(executable_, settings_.package_lists)) {
    fmt::print(stderr, "vorlane-librarian: no update check: {}\n", *elsewhere);
    return nullptr;
  }
  auto found = update::update_check(settings_, kVersion);
  if (!found) return fail(found.error());
  if (!*found) return nullptr;
  return Json(**found);
}

Result<Json> Updates::install() {
  if (installing_.exchange(true)) return fail("an update is already being installed");
  auto installed = update::update_install(
      settings_, kVersion, executable_,
      [this](const update::DownloadNotice& notice) { events_.emit("update://progress", notice); });
  installing_ = false;
  if (!installed) return fail(installed.error());
  return *installed;
}

void add_update_ops(Bridge& bridge, Updates& updates) {
  bridge.add_op(
      "update.check", [&updates](const Json&) { return updates.check(); }, commands::Mode::worker);
  bridge.add_op(
      "update.install", [&updates](const Json&) { return updates.install(); }, commands::Mode::worker);
}

}  // namespace vorlane::doors
