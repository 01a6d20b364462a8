#pragma once
// Command tests' ground: the user's folders in a temporary home (app data in "app-data", a Downloads folder),
// with folder reveals recorded instead of opened, and a way to wait for any command's answer.

#include <filesystem>
#include <future>
#include <memory>
#include <string_view>
#include <vector>

#include "core/commands.hpp"
#include "core/dispatcher.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::testing {

struct TempHome {
  TempHome() { std::filesystem::create_directories(home.path() / "Downloads"); }

  TestFolder home;
  std::filesystem::path app_data = home.path() / "app-data";
  std::vector<std::filesystem::path> revealed;
  commands::Folders folders{[this]() -> Result<std::filesystem::path> { return app_data; },
                            [this]() -> Result<std::filesystem::path> { return home.path() / "Downloads"; },
                            [this](const std::filesystem::path& p) -> Status {
                              revealed.push_back(p);
                              return {};
                            }};
};

// Runs any command and waits for its answer, whichever thread gives it.
inline Result<Json> call_and_wait(Dispatcher& dispatcher, std::string_view name, const Json& args = Json::object()) {
  auto answer = std::make_shared<std::promise<Result<Json>>>();
  auto future = answer->get_future();
  dispatcher.invoke(name, args, [answer](Result<Json> r) { answer->set_value(std::move(r)); });
  return future.get();
}

}  // namespace vorlane::testing
