#pragma once
// The window's file chooser for "app.choose_files": GTK's native chooser (the desktop's own through its portal
// where there is one), modal on the window and shown without a nested loop, so the page's events keep flowing
// while the player looks for files.

#include "core/doors/shell_ops.hpp"

typedef struct _GtkWindow GtkWindow;

namespace vorlane::doors {

// Answers `reply` with the full paths picked, [] when the player cancels. One chooser at a time: another asked
// for while one is open is refused. Main thread only.
void choose_files_in(GtkWindow* parent, const FileChoice& choice, Bridge::Reply reply);

}  // namespace vorlane::doors
