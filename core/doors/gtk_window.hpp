#pragma once
// The native front door: one GTK window whose web view shows the embedded page. Messages from the page come in
// through the script message handler "vorlane" and go to the Bridge on the main thread; replies and events go
// out through the PageChannel.

#include <memory>

#include "core/doors/gtk_page_channel.hpp"
#include "core/doors/shell_ops.hpp"
#include "core/result.hpp"

typedef struct _GtkWindow GtkWindow;

namespace vorlane::doors {

struct WindowSettings {
  const char* label = "main";
  const char* title = "VORLANE Librarian";
  int width = 1760;  // logical pixels
  int height = 980;
  int min_width = 1140;
  int min_height = 700;
};

class GtkShell {
 public:
  // Brings up the toolkit; fails with a message when there is no display to open.
  static Result<std::unique_ptr<GtkShell>> open();
  ~GtkShell();
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  // Where the core's replies and events to the page go; usable from any thread.
  PageChannel& page() { return page_; }

  // Opens the window on the embedded page and runs the event loop until the user quits. The menu's events
  // and the drag notices go to `events`. Returns the exit status; a page that cannot be served is a failure.
  int run(Bridge& bridge, EventSink& events, const WindowSettings& settings = {});

  // The file chooser of "app.choose_files", modal on the window (gtk_file_chooser.hpp). Main thread only.
  void choose_files(const FileChoice& choice, Bridge::Reply reply);

 private:
  GtkShell() = default;
  PageChannel page_;
  GtkWindow* window_ = nullptr;  // while run() shows it
};

}  // namespace vorlane::doors
