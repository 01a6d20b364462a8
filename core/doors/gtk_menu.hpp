#pragma once
// The menu bar of app_menu() as GTK widgets, with its accelerators in `accels`.

#include <functional>

#include "core/doors/shell_menu.hpp"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace vorlane::doors {

// `on_choose` runs on the main thread for each item chosen, by click or accelerator; it lives with the bar.
GtkWidget* build_menu_bar(GtkAccelGroup* accels, std::function<void(const MenuItem&)> on_choose);

}  // namespace vorlane::doors
