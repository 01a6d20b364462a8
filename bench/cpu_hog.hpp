#pragma once
// Busy loops at normal priority, one per core, for as long as the object lives: a machine busy with other work,
// as a desktop often is.

#include <algorithm>
#include <stop_token>
#include <thread>
#include <vector>

namespace vorlane::bench {

class CpuHog {
 public:
  CpuHog() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      loops_.emplace_back([](std::stop_token stop) {
        while (!stop.stop_requested()) {
        }
      });
    }
  }

 private:
  std::vector<std::jthread> loops_;
};

}  // namespace vorlane::bench
