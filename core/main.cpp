// vorlane-librarian [--stdio | --serve [--port N]] [--simulate]

#include <fmt/format.h>

#include <cstdio>
#include <iostream>
#include <string_view>

#include "core/app.hpp"
#include "core/bridge.hpp"
#include "core/platform/stdio_door.hpp"

namespace {

struct Flags {
  bool stdio = false;
  bool simulate = false;
};

void add_shell_ops(vorlane::Bridge& bridge) {
  bridge.add_op("app.version", [](const vorlane::Json&) -> vorlane::Result<vorlane::Json> { return vorlane::kVersion; });
  bridge.add_op("app.ready", [](const vorlane::Json&) -> vorlane::Result<vorlane::Json> { return nullptr; });
}

int run_stdio(const Flags& flags) {
  vorlane::LineWriter out(std::cout);
  vorlane::App app({.simulate = flags.simulate}, out);
  vorlane::Bridge bridge(app.dispatcher(), [&out](std::string text) { out.write(text); });
  add_shell_ops(bridge);
  return vorlane::run_stdio(bridge, std::cin);
}

}  // namespace

int main(int argc, char** argv) {
  Flags flags;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--stdio") {
      flags.stdio = true;
    } else if (arg == "--simulate") {
      flags.simulate = true;
    } else if (arg == "--version") {
      fmt::print("{} {}\n", vorlane::kProductName, vorlane::kVersion);
      return 0;
    } else {
      fmt::print(stderr, "vorlane-librarian: unknown option {}\nusage: vorlane-librarian --stdio [--simulate]\n", arg);
      return 2;
    }
  }
  if (!flags.stdio) {
    fmt::print(stderr, "vorlane-librarian: this build has only the --stdio front door\n");
    return 2;
  }
  std::ios::sync_with_stdio(false);
  return run_stdio(flags);
}
