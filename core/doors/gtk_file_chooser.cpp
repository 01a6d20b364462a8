/*
 * Opens GTK's native chooser without waiting for it and answers later from its response signal.
 * Between the two, the dialog and the reply it owes are kept in one global record, whose presence
 * also marks that a chooser is open.
 */
#include "core/doors/gtk_file_chooser.hpp"

#include <gtk/gtk.h>

#include "core/text.hpp"

namespace vorlane::doors {

namespace {

// The one chooser open now, with the answer it owes.
struct OpenChooser {
  GtkFileChooserNative* dialog = nullptr;
  Bridge::Reply reply;
};
OpenChooser* open_chooser = nullptr;

// "*.[vV][pP][sS]": GTK's patterns know no case rule of their own; kinds are ASCII letters and digits only.
std::string any_case_pattern(std::string_view kind) {
  // Letters become a two-case set and digits stay as they are: "mp3" gives "*.[mM][pP]3".
  std::string pattern = "*.";
  for (const char c : kind) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      pattern += c;
      continue;
    }
    // ASCII cases differ only in bit 0x20: 'V' is 0x56, and setting the bit gives 0x76, 'v'.
    const char lower = static_cast<char>(c | 0x20);
    pattern += {'[', lower, static_cast<char>(lower & ~0x20), ']'};
  }
  return pattern;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer) {
  Json paths = Json::array();
  // Any other response, such as cancel or closing the dialog, leaves the array empty.
  if (response == GTK_RESPONSE_ACCEPT) {
    // The list and its strings belong to the caller, so both are freed here.
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    for (GSList* n = names; n; n = n->next) {
      paths.push_back(path_text(static_cast<const char*>(n->data)));
      g_free(n->data);
    }
    g_slist_free(names);
  }
  OpenChooser* done = open_chooser;
  // Cleared before the reply runs, so that the reply may open another chooser.
  open_chooser = nullptr;
  g_object_unref(dialog);
  done->reply(std::move(paths));
  delete done;
}

}  // namespace

void choose_files_in(GtkWindow* parent, const FileChoice& choice, Bridge::Reply reply) {
  if (open_chooser) return reply(fail("a file chooser is open already"));
  const GtkFileChooserAction action =
      choice.folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(choice.title.c_str(), parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!choice.folders && !choice.kinds.empty()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    std::string name;
    for (const std::string& kind : choice.kinds) {
      gtk_file_filter_add_pattern(filter, any_case_pattern(kind).c_str());
      name += (name.empty() ? "." : ", .") + kind;
    }
    gtk_file_filter_set_name(filter, name.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);  // takes the floating reference
  }
  // Recorded before the dialog is shown, because on_response takes the reply from here.
  open_chooser = new OpenChooser{dialog, std::move(reply)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), nullptr);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace vorlane::doors
