// The window's chooser on a real display (make test runs these under Xvfb; without a display they are skipped):
// it opens modal on the window, the main loop keeps running while it is open, a cancel answers [], and a second
// chooser is refused while one is open.

#include "core/doors/gtk_file_chooser.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>

namespace vorlane::doors {
namespace {

// The chooser GTK shows when no desktop portal serves (as under Xvfb), once it is up.
GtkDialog* shown_chooser() {
  GList* windows = gtk_window_list_toplevels();
  GtkDialog* found = nullptr;
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) {
      found = GTK_DIALOG(w->data);
    }
  }
  g_list_free(windows);
  return found;
}

// Runs the main loop until `done` holds or about five seconds have passed.
template <class F>
bool spin_until(F done) {
  for (int i = 0; i < 500 && !done(); ++i) {
    while (gtk_events_pending()) gtk_main_iteration();
    g_usleep(10000);
  }
  return done();
}

TEST(WindowFileChooser, OpensModalKeepsTheLoopGoingAndACancelAnswersNothing) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(window);
  std::optional<Result<Json>> answer;
  choose_files_in(GTK_WINDOW(window), {"Import presets", {"vps"}, false},
                  [&answer](Result<Json> r) { answer = std::move(r); });
  ASSERT_TRUE(spin_until([] { return shown_chooser() != nullptr; }));
  GtkDialog* dialog = shown_chooser();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Import presets");
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(window));
  EXPECT_TRUE(gtk_file_chooser_get_select_multiple(GTK_FILE_CHOOSER(dialog)));
  EXPECT_STREQ(gtk_file_filter_get_name(gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog))), ".vps");

  // Other work of the main loop (the page's replies and events) goes on while the chooser waits.
  bool ticked = false;
  g_idle_add(
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &ticked);
  EXPECT_TRUE(spin_until([&] { return ticked; }));
  EXPECT_FALSE(answer);

  std::optional<Result<Json>> second;
  choose_files_in(GTK_WINDOW(window), {"Again", {}, true}, [&second](Result<Json> r) { second = std::move(r); });
  ASSERT_TRUE(second);
  EXPECT_EQ(second->error(), "a file chooser is open already");

  gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(spin_until([&] { return answer.has_value(); }));
  ASSERT_TRUE(*answer) << answer->error();
  EXPECT_EQ(**answer, Json::array());
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace vorlane::doors
