#pragma once
// The CPU time of one thread of this process, read from /proc, and the threads that appeared while something
// ran: how the benchmarks find a thread the code under test started for itself.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace vorlane::bench {

inline std::set<long> thread_ids() {
  std::set<long> ids;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    ids.insert(std::stol(entry.path().filename().string()));
  }
  return ids;
}

// The ids in `after` that are not in `before`.
inline std::set<long> new_threads(const std::set<long>& before, const std::set<long>& after) {
  std::set<long> added;
  std::ranges::set_difference(after, before, std::inserter(added, added.end()));
  return added;
}

struct ThreadCpu {
  std::chrono::nanoseconds time{};  // on a CPU so far
  std::int64_t runs = 0;            // how often it was put on a CPU: about once per wake
};

// From schedstat: nanoseconds on a CPU, nanoseconds waiting to run, times run.
inline ThreadCpu thread_cpu(long tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
  std::int64_t on_cpu = 0;
  std::int64_t waiting = 0;
  ThreadCpu out;
  in >> on_cpu >> waiting >> out.runs;
  out.time = std::chrono::nanoseconds(on_cpu);
  return out;
}

}  // namespace vorlane::bench
