/*
 * Checks the menu table and the event lookup against each other: the two known ids give their
 * events, and no custom item in the table is left without one.
 */
#include "core/doors/shell_menu.hpp"

#include <gtest/gtest.h>

namespace vorlane::doors {
namespace {

TEST(ShellMenu, OnlyUndoAndRedoEmitEvents) {
  EXPECT_EQ(menu_event_for("app-undo"), "menu://undo");
  EXPECT_EQ(menu_event_for("app-redo"), "menu://redo");
  // Near misses such as a missing prefix, capitals or a trailing space must give nothing, so the
  // match has to be exact.
  for (const char* id : {"", "app-copy", "undo", "APP-UNDO", "app-undo "}) EXPECT_EQ(menu_event_for(id), std::nullopt);
}

TEST(ShellMenu, EditMenuCarriesTheCustomItemsWithTheirAccelerators) {
  const auto& menu = app_menu();
  // ASSERT ends the test here, since the indexing below would run past a shorter table.
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].label, "VORLANE Librarian");
  const auto& edit = menu[1].items;
  ASSERT_GE(edit.size(), 2u);
  EXPECT_EQ(edit[0].id, "app-undo");
  EXPECT_EQ(edit[0].accelerator, "<Primary>z");
  EXPECT_EQ(edit[1].id, "app-redo");
  EXPECT_EQ(edit[1].accelerator, "<Primary><Shift>z");
  // Every custom item is one the menu handler knows.
  for (const auto& submenu : menu) {
    for (const auto& item : submenu.items) {
      if (item.role == MenuRole::custom) {
        EXPECT_TRUE(menu_event_for(item.id)) << item.id;
      }
    }
  }
}

}  // namespace
}  // namespace vorlane::doors
