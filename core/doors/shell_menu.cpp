/*
 * Keeps the menu bar as one constant table and maps the ids of its custom items to page events.
 * The window builds its widgets from such items and, when a custom one is chosen, asks
 * menu_event_for what to emit; the other roles it carries out itself.
 */
#include "core/doors/shell_menu.hpp"

namespace vorlane::doors {

const std::vector<Submenu>& app_menu() {
  // Built on the first call and shared from then on, so references to it stay valid while the
  // program runs.
  static const std::vector<Submenu> menu = {
      {"VORLANE Librarian",
       {
           {MenuRole::about, "_About VORLANE Librarian", ""},
           {MenuRole::separator, "", ""},
           {MenuRole::hide, "_Hide", "<Primary>h"},
           {MenuRole::separator, "", ""},
           {MenuRole::quit, "_Quit", "<Primary>q"},
       }},
      {"_Edit",
       {
           {MenuRole::custom, "_Undo", "<Primary>z", "app-undo"},
           {MenuRole::custom, "_Redo", "<Primary><Shift>z", "app-redo"},
           {MenuRole::separator, "", ""},
           {MenuRole::cut, "Cu_t", "<Primary>x"},
           {MenuRole::copy, "_Copy", "<Primary>c"},
           {MenuRole::paste, "_Paste", "<Primary>v"},
           {MenuRole::select_all, "Select _All", "<Primary>a"},
       }},
      {"_Window",
       {
           {MenuRole::minimize, "Mi_nimize", "<Primary>m"},
           {MenuRole::maximize, "_Maximize", ""},
           {MenuRole::separator, "", ""},
           {MenuRole::close_window, "_Close Window", "<Primary>w"},
       }},
  };
  return menu;
}

// A new custom item needs a line here too, or choosing it emits nothing. Ids are compared exactly.
std::optional<std::string_view> menu_event_for(std::string_view id) {
  if (id == "app-undo") return "menu://undo";
  if (id == "app-redo") return "menu://redo";
  return std::nullopt;
}

}  // namespace vorlane::doors
