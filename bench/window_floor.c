// The floor of the window's start, for bench/window_bench.sh (which builds it): a GTK 3 window of the app's size
// holding a WebKitWebView that loads an empty page whose script posts one message to a script message handler.
// On that message it writes "window_floor: page ready (X s after start)" on standard error, as the app does at its
// page's app.ready; it runs until it is ended.

#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static struct timespec started;

static void on_ready(WebKitUserContentManager* content, WebKitJavascriptResult* result, gpointer data) {
  (void)content;
  (void)result;
  (void)data;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double since = (double)(now.tv_sec - started.tv_sec) + (double)(now.tv_nsec - started.tv_nsec) / 1e9;
  fprintf(stderr, "window_floor: page ready (%.3f s after start)\n", since);
}

int main(int argc, char** argv) {
  clock_gettime(CLOCK_MONOTONIC, &started);
  gtk_init(&argc, &argv);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::ready", G_CALLBACK(on_ready), NULL);
  webkit_user_content_manager_register_script_message_handler(content, "ready");
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                            "<!doctype html><title></title><script>"
                            "window.webkit.messageHandlers.ready.postMessage(1)</script>",
                            NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1760, 980);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
