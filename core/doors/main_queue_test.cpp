/*
 * Lets three threads post 200 numbered tasks each, then checks that run executed them all on its
 * own thread and kept each sender's order.
 */
#include "core/doors/main_queue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vorlane::doors {
namespace {

TEST(MainQueue, RunsTasksFromManyThreadsOnItsOwnThreadInTheOrderOfEachSender) {
  MainQueue queue;
  std::vector<std::pair<int, int>> ran;  // (sender, n), touched by the running thread only
  const auto runner = std::this_thread::get_id();
  bool elsewhere = false;
  {
    // The jthreads join at the end of this block, so the stop task posted afterwards comes last in
    // the queue.
    std::vector<std::jthread> senders;
    for (int sender = 0; sender < 3; ++sender) {
      senders.emplace_back([&, sender] {
        for (int n = 0; n < 200; ++n) {
          queue.post([&, sender, n] {
            elsewhere = elsewhere || std::this_thread::get_id() != runner;
            ran.emplace_back(sender, n);
          });
        }
      });
    }
  }
  queue.post([&] { queue.stop(); });
  queue.run();
  EXPECT_FALSE(elsewhere);
  ASSERT_EQ(ran.size(), 600u);
  std::vector<int> next(3, 0);
  // Senders may interleave, so order is checked per sender: next[sender] is the number due from
  // it.
  for (const auto& [sender, n] : ran) EXPECT_EQ(n, next[sender]++);
}

}  // namespace
}  // namespace vorlane::doors
