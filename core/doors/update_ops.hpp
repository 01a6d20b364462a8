#pragma once
// The self-update as shell operations of every front door, run on worker threads so a download never holds up
// the page:
//   "update.check"    -> null, or {"version","current_version","notes","pub_date"}
//   "update.install"  -> the installed version; "update://progress" events on the way. "app.restart" runs it.

#include <atomic>
#include <filesystem>

#include "core/events.hpp"
#include "core/update/updater.hpp"

namespace vorlane {
class Bridge;
}

namespace vorlane::doors {

// One per run, shared by all its pages (a browser may open several), so that only one install runs at a time.
// Must outlive the dispatcher whose workers run its operations.
class Updates {
 public:
  Updates(update::UpdateSettings settings, std::filesystem::path executable, EventSink& events);

  Result<Json> check() const;
  Result<Json> install();

 private:
  const update::UpdateSettings settings_;
  const std::filesystem::path executable_;
  EventSink& events_;
  std::atomic<bool> installing_{false};
};

void add_update_ops(Bridge& bridge, Updates& updates);

}  // namespace vorlane::doors
