/*
 * Builds a GTK menu bar from the app_menu() table and routes each chosen item to one callback. A
 * click and an accelerator both raise the item's "activate" signal, so they share a single
 * handler. The bar owns the callback, and each item's signal connection owns a small Choice that
 * points to it.
 */
#include "core/doors/gtk_menu.hpp"

#include <gtk/gtk.h>

#include <string>

namespace vorlane::doors {

namespace {

using Choose = std::function<void(const MenuItem&)>;

struct Choice {
  const MenuItem* item;
  const Choose* choose;
};

GtkWidget* item_widget(const MenuItem& item, GtkAccelGroup* accels, const Choose& choose) {
  if (item.role == MenuRole::separator) return gtk_separator_menu_item_new();
  // Copied into a std::string to give the C call null-terminated text.
  const std::string label(item.label);
  GtkWidget* widget = gtk_menu_item_new_with_mnemonic(label.c_str());
  if (!item.accelerator.empty()) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(std::string(item.accelerator).c_str(), &key, &mods);
    // The key goes into the caller's group, which must be attached to a window for the shortcut to
    // work; that is not done here.
    gtk_widget_add_accelerator(widget, "activate", accels, key, mods, GTK_ACCEL_VISIBLE);
  }
  // The menu items live in a static table, the callback with the bar: a plain pair is enough.
  auto* choice = new Choice{&item, &choose};
  // The closure's destroy notifier deletes the Choice when the connection goes away.
  g_signal_connect_data(
      widget, "activate", G_CALLBACK(+[](GtkMenuItem*, Choice* c) { (*c->choose)(*c->item); }), choice,
      +[](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, static_cast<GConnectFlags>(0));
  return widget;
}

}  // namespace

GtkWidget* build_menu_bar(GtkAccelGroup* accels, std::function<void(const MenuItem&)> on_choose) {
  GtkWidget* bar = gtk_menu_bar_new();
  auto* choose = new Choose(std::move(on_choose));
  // On the heap and tied to the bar because the items keep its address long after this function
  // has returned.
  g_object_set_data_full(
      G_OBJECT(bar), "vorlane-menu-choose", choose, +[](gpointer data) { delete static_cast<Choose*>(data); });
  for (const Submenu& submenu : app_menu()) {
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_set_accel_group(GTK_MENU(menu), accels);
    for (const MenuItem& item : submenu.items) {
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item_widget(item, accels, *choose));
    }
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(std::string(submenu.label).c_str());
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  }
  return bar;
}

}  // namespace vorlane::doors
