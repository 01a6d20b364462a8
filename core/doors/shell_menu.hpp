#pragma once
// The application menu as data, for every window toolkit: three submenus of standard items and the two custom
// items whose only effect is an event to the page.

#include <optional>
#include <string_view>
#include <vector>

namespace vorlane::doors {

enum class MenuRole {
  separator,
  custom,  // has an id; choosing it is reported through menu_event_for
  about,
  hide,
  quit,
  cut,
  copy,
  paste,
  select_all,
  minimize,
  maximize,
  close_window,
};

struct MenuItem {
  MenuRole role;
  std::string_view label;        // mnemonic form ("_Copy"); empty for a separator
  std::string_view accelerator;  // GTK accelerator text ("<Primary>z"); empty for none
  std::string_view id = {};      // custom items only
};

struct Submenu {
  std::string_view label;
  std::vector<MenuItem> items;
};

// The menu bar in its Linux form: the application submenu has About, Hide and Quit.
const std::vector<Submenu>& app_menu();

// The event a custom item emits, by item id; none for any other id.
std::optional<std::string_view> menu_event_for(std::string_view id);

}  // namespace vorlane::doors
