/*
 * Turns GTK's drag signals on a container into the page's drag events. Motion reports enter or
 * over, a drop asks GTK for the dragged URIs, and the data handler that receives them emits the
 * drop event and finishes the drag. One DragWatch, owned by the target widget, carries the state
 * between these handlers.
 */
#include "core/doors/gtk_drag.hpp"

#include <gtk/gtk.h>

#include "core/events.hpp"
#include "core/text.hpp"

namespace vorlane::doors {

namespace {

struct DragWatch {
  GtkWidget* view;
  EventSink& events;
  // True from the first accepted motion until a leave or drop is emitted; it decides between enter
  // and over.
  bool inside = false;
  guint pending_leave = 0;
  Json drop_position;
};

Json device_position(const DragWatch& watch, GtkWidget* target, int x, int y) {
  // Starting values that stand if GTK cannot translate between the two widgets.
  int vx = x;
  int vy = y;
  gtk_widget_translate_coordinates(target, watch.view, x, y, &vx, &vy);
  // GTK reports logical pixels: at scale factor 2, view position (100, 50) becomes (200, 100).
  const int scale = gtk_widget_get_scale_factor(watch.view);
  return Json{{"x", vx * scale}, {"y", vy * scale}};
}

bool carries_files(GtkWidget* target, GdkDragContext* context) {
  return gtk_drag_dest_find_target(target, context, nullptr) != GDK_NONE;
}

void cancel_pending_leave(DragWatch& watch) {
  if (watch.pending_leave != 0) g_source_remove(watch.pending_leave);
  watch.pending_leave = 0;
}

gboolean on_motion(GtkWidget* target, GdkDragContext* context, gint x, gint y, guint time, DragWatch* watch) {
  if (!carries_files(target, context)) {
    gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
    return FALSE;
  }
  // Motion that returns before a held leave has run cancels it; inside is still true, so the page
  // sees over rather than a second enter.
  cancel_pending_leave(*watch);
  const char* name = watch->inside ? "drag://over" : "drag://enter";
  watch->inside = true;
  watch->events.emit(name, Json{{"position", device_position(*watch, target, x, y)}});
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

void on_leave(GtkWidget*, GdkDragContext*, guint, DragWatch* watch) {
  if (!watch->inside || watch->pending_leave != 0) return;
  // Held for one turn of the loop: a drop that follows at once takes its place.
  watch->pending_leave = g_idle_add(
      +[](gpointer data) -> gboolean {
        auto* w = static_cast<DragWatch*>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first; otherwise
        // cancel_pending_leave would later remove an id that no longer exists.
        w->pending_leave = 0;
        w->inside = false;
        w->events.emit("drag://leave", nullptr);
        return G_SOURCE_REMOVE;
      },
      watch);
}

gboolean on_drop(GtkWidget* target, GdkDragContext* context, gint x, gint y, guint time, DragWatch* watch) {
  cancel_pending_leave(*watch);
  const GdkAtom files = gtk_drag_dest_find_target(target, context, nullptr);
  if (files == GDK_NONE) {
    gtk_drag_finish(context, FALSE, FALSE, time);
    return TRUE;
  }
  // Kept for on_data, which runs later and takes the position from here instead of from its own
  // coordinates.
  watch->drop_position = device_position(*watch, target, x, y);
  gtk_drag_get_data(target, context, files, time);
  return TRUE;
}

void on_data(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint time,
             DragWatch* watch) {
  Json paths = Json::array();
  gchar** uris = gtk_selection_data_get_uris(data);
  // A null list skips the loop and leaves paths empty.
  for (gchar** uri = uris; uri && *uri; ++uri) {
    gchar* file = g_filename_from_uri(*uri, nullptr, nullptr);
    if (file) paths.push_back(path_text(file));  // files only: other URIs name nothing to import
    g_free(file);
  }
  g_strfreev(uris);
  watch->inside = false;
  watch->events.emit("drag://drop", Json{{"paths", std::move(paths)}, {"position", watch->drop_position}});
  gtk_drag_finish(context, TRUE, FALSE, time);
}

}  // namespace

void watch_file_drags(GtkWidget* target, GtkWidget* view, EventSink& events) {
  // The view handles drops itself (as page drag events without paths); the container above takes them instead.
  gtk_drag_dest_unset(view);
  static const GtkTargetEntry kFiles[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
  // No default behaviours are requested, so the handlers must themselves answer each motion with
  // gdk_drag_status, request the data and call gtk_drag_finish.
  gtk_drag_dest_set(target, static_cast<GtkDestDefaults>(0), kFiles, 1, GDK_ACTION_COPY);
  auto* watch = new DragWatch{view, events, false, 0, nullptr};
  // The watch is freed with the target. A leave still queued has to be cancelled first, since its
  // callback would use the deleted watch.
  g_object_set_data_full(
      G_OBJECT(target), "vorlane-drag-watch", watch, +[](gpointer data) {
        auto* w = static_cast<DragWatch*>(data);
        cancel_pending_leave(*w);
        delete w;
      });
  g_signal_connect(target, "drag-motion", G_CALLBACK(on_motion), watch);
  g_signal_connect(target, "drag-leave", G_CALLBACK(on_leave), watch);
  g_signal_connect(target, "drag-drop", G_CALLBACK(on_drop), watch);
  g_signal_connect(target, "drag-data-received", G_CALLBACK(on_data), watch);
}

}  // namespace vorlane::doors
