#pragma once
// Checks a run of rows of the command table: each command registered with its mode, right after the one before.

#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "core/commands.hpp"

namespace vorlane::testing {

using CommandRow = std::pair<const char*, commands::Mode>;

inline void expect_consecutive_rows(std::span<const CommandRow> rows) {
  const commands::Command* previous = nullptr;
  for (const auto& [name, mode] : rows) {
    const commands::Command* command = commands::find_command(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_EQ(command->mode, mode) << name;
    if (previous) {
      EXPECT_EQ(command, previous + 1) << name;
    }
    previous = command;
  }
}

}  // namespace vorlane::testing
