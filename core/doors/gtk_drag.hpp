#pragma once
// Files dragged from the file manager over the window, told to the page as events:
//   "drag://enter" {position}, "drag://over" {position}, "drag://leave" null, "drag://drop" {paths, position}
// with position {x, y} in device pixels from the web view's top-left corner and paths the dropped files' full
// paths. GTK reports a leave just before every drop; that leave is not passed on, so a drop follows an enter
// or over directly.

typedef struct _GtkWidget GtkWidget;

namespace vorlane {
class EventSink;
}

namespace vorlane::doors {

// Makes `target` (a container holding only `view`) the drop target in place of the view's own handling.
// `events` must outlive the widgets.
void watch_file_drags(GtkWidget* target, GtkWidget* view, EventSink& events);

}  // namespace vorlane::doors
