/*
 * Builds the application's window around a web view and runs the GTK main loop until the window is
 * destroyed. Text messages from the page go to the bridge; menu choices and file drags go out as
 * events, and the page channel carries answers back to the view. GtkShell::open must succeed
 * before run, since it initialises GTK, and files can be chosen only while run is in its main
 * loop.
 */
#include "core/doors/gtk_window.hpp"

#include <fmt/format.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/app.hpp"
#include "core/bridge.hpp"
#include "core/doors/embedded_ui.hpp"
#include "core/doors/gtk_drag.hpp"
#include "core/doors/gtk_file_chooser.hpp"
#include "core/doors/gtk_menu.hpp"
#include "core/doors/gtk_ui_scheme.hpp"
#include "core/os/os.hpp"

namespace vorlane::doors {

namespace {

void on_page_message(WebKitUserContentManager*, WebKitJavascriptResult* result, Bridge* bridge) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) {
    fmt::print(stderr, "vorlane-librarian: dropped a page message that is not text\n");
    return;
  }
  // The string is a copy owned by this function, so it is freed once the bridge has taken the
  // message.
  gchar* text = jsc_value_to_string(value);
  bridge->receive(text);
  g_free(text);
}

// The window shows the app's own pages and nothing else: the page's bridge to the core is for them alone.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Response decisions are left to WebKit's default. They must leave here, because the cast below
  // holds only for navigation and new-window decisions.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // FALSE lets WebKit go on. A request for a new window fails this test even for one of the app's
  // own pages, so no second window opens.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_ui_uri(uri)) return FALSE;
  fmt::print(stderr, "vorlane-librarian: the window does not open {}\n", uri ? uri : "(none)");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The view outlives its web process, and loading the page again starts a new one. The page begins
// afresh, without the script state it had.
void on_web_process_gone(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
  fmt::print(stderr, "vorlane-librarian: the page's web process ended ({}); loading the page again\n",
             reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "out of memory");
  webkit_web_view_load_uri(view, kUiPage);
}

// The page's local storage and caches live in the application data folder; without one, for this run only.
WebKitWebsiteDataManager* website_data() {
  const auto dir = os::app_data_dir();
  if (!dir) return webkit_website_data_manager_new_ephemeral();
  const std::string data = (*dir / "webview").string();
  const std::string cache = (*dir / "webview-cache").string();
  return webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

void set_icon(GtkWindow* window) {
  const auto icon = find_embedded_file("/icon-128.png");
  if (!icon) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // Closing the loader completes the image, so the pixbuf is asked for only after both calls
  // succeed. The loader owns the pixbuf; the window takes its own reference, which is why the
  // loader can be released below.
  if (gdk_pixbuf_loader_write(loader, icon->bytes.data(), icon->bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
  g_object_unref(loader);
}

// Editing commands go to the web view, which applies them to its focus and selection, while window
// commands go to GTK. A custom item only emits its event, and one whose id maps to no event does
// nothing.
void choose(const MenuItem& item, GtkWindow* window, WebKitWebView* view, EventSink& events) {
  switch (item.role) {
    case MenuRole::custom:
      if (const auto event = menu_event_for(item.id)) events.emit(*event, nullptr);
      return;
    case MenuRole::about:
      gtk_show_about_dialog(window, "program-name", kProductName, "version", kVersion, "logo",
                            gtk_window_get_icon(window), nullptr);
      return;
    case MenuRole::hide:
    case MenuRole::minimize: gtk_window_iconify(window); return;
    // Destroys the window at once, which ends the main loop through its "destroy" handler. Closing
    // the window, further down, asks first by way of GTK's delete event.
    case MenuRole::quit: gtk_widget_destroy(GTK_WIDGET(window)); return;
    case MenuRole::cut: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_CUT); return;
    case MenuRole::copy: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_COPY); return;
    case MenuRole::paste: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_PASTE); return;
    case MenuRole::select_all: webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_SELECT_ALL); return;
    case MenuRole::maximize:
      if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
      return;
    case MenuRole::close_window: gtk_window_close(window); return;
    case MenuRole::separator: return;
  }
}

}  // namespace

Result<std::unique_ptr<GtkShell>> GtkShell::open() {
  // Both names are set before GTK starts, since it takes the program name for the window's class
  // when it initialises.
  g_set_prgname(kPackageName);
  g_set_application_name(kProductName);
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail(
        "cannot open the window: no display could be opened (DISPLAY or WAYLAND_DISPLAY); "
        "--serve shows the app in a browser instead");
  }
  // The page is dark: a light menu bar above it would be the brightest thing in the window. Themes without a
  // dark variant keep their own look.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  return std::unique_ptr<GtkShell>(new GtkShell());
}

GtkShell::~GtkShell() = default;

// Blocks until the window is gone and returns the exit status: 1 without an embedded page, else 0.
// The bridge and events are held by pointer or reference in the handlers, so they must outlive the
// call.
int GtkShell::run(Bridge& bridge, EventSink& events, const WindowSettings& settings) {
  if (!find_embedded_file("/index.html")) {
    fmt::print(stderr, "vorlane-librarian: the embedded page is missing from this build\n");
    return 1;
  }
  WebKitWebsiteDataManager* data = website_data();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager. The same hand-over repeats below for
  // the content manager, the context and the accelerator group.
  g_object_unref(data);
  // Has to come before the load below, whose address uses this scheme.
  register_ui_scheme(context);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Connected before the handler is registered, so no message can arrive unheard. The signal's
  // detail after "::" must equal the name registered on the next line, which is also the name the
  // page's script posts to.
  g_signal_connect(content, "script-message-received::vorlane", G_CALLBACK(on_page_message), &bridge);
  webkit_user_content_manager_register_script_message_handler(content, "vorlane");

  // Context and content manager can be set only while the view is being constructed, hence
  // g_object_new with properties.
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  g_object_unref(content);
  g_object_unref(context);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_gone), nullptr);
  // From here the channel has a view to deliver to; messages sent earlier were held for it.
  page_.attach(view);
  // The web process starts with the load: asked for before the window and its menu are built, it starts
  // while they are.
  webkit_web_view_load_uri(view, kUiPage);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_role(GTK_WINDOW(window), settings.label);
  gtk_window_set_title(GTK_WINDOW(window), settings.title);
  gtk_window_set_default_size(GTK_WINDOW(window), settings.width, settings.height);
  GdkGeometry minimum{};
  minimum.min_width = settings.min_width;
  minimum.min_height = settings.min_height;
  // Only the minimum size is enforced; the default size above is just where the window starts.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &minimum, GDK_HINT_MIN_SIZE);
  set_icon(GTK_WINDOW(window));

  GtkAccelGroup* accels = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window), accels);
  // The callback keeps plain pointers to the window and view. It lives with the menu bar, which is
  // a child of that window and goes away with it.
  GtkWidget* menu_bar = build_menu_bar(
      accels, [window, view, &events](const MenuItem& item) { choose(item, GTK_WINDOW(window), view, events); });
  g_object_unref(accels);

  // The view sits in an event box of its own, because the drag handling needs a container holding
  // nothing but the view.
  GtkWidget* drop_area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(drop_area), GTK_WIDGET(view));
  watch_file_drags(drop_area, GTK_WIDGET(view), events);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), menu_bar, FALSE, FALSE, 0);
  // Expands and fills, so the page takes all the height the menu bar leaves.
  gtk_box_pack_start(GTK_BOX(column), drop_area, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);

  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  // Keyboard input goes to the page from the start, not to the menu bar.
  gtk_widget_grab_focus(GTK_WIDGET(view));
  // Set only for the length of the main loop. Once that returns the widget is destroyed, so the
  // pointer is cleared and choose_files refuses again.
  window_ = GTK_WINDOW(window);
  gtk_main();
  window_ = nullptr;
  return 0;
}

void GtkShell::choose_files(const FileChoice& choice, Bridge::Reply reply) {
  // Before and after the main loop there is no parent for a modal dialog, so the caller gets an
  // error at once; the reply is still answered.
  if (!window_) return reply(fail("the window is not open"));
  choose_files_in(window_, choice, std::move(reply));
}

}  // namespace vorlane::doors
