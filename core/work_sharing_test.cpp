#include "core/work_sharing.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <vector>

#include "core/asio.hpp"

namespace vorlane {
namespace {

PostJob post_to(boost::asio::thread_pool& pool) {
  return [&pool](std::function<void()> job) { boost::asio::post(pool, std::move(job)); };
}

TEST(ShareWork, RunsEveryItemOnce) {
  boost::asio::thread_pool pool(3);
  std::vector<std::atomic<int>> runs(500);
  share_work(
      runs.size(), [&](std::size_t i) { ++runs[i]; }, post_to(pool), 3);
  for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << i;
  share_work(
      0, [](std::size_t) { FAIL() << "no items"; }, post_to(pool), 3);
  pool.join();
}

// Jobs that start only after the call has returned find nothing left and touch nothing of it.
TEST(ShareWork, TheCallerDoesEverythingWhenNoHelperStarts) {
  std::vector<std::function<void()>> parked;
  std::vector<int> runs(10);
  share_work(
      runs.size(), [&](std::size_t i) { ++runs[i]; }, [&](std::function<void()> job) { parked.push_back(job); }, 4);
  EXPECT_EQ(runs, std::vector<int>(10, 1));
  EXPECT_EQ(parked.size(), 4u);
  for (auto& job : parked) job();
  EXPECT_EQ(runs, std::vector<int>(10, 1));
}

// Every thread of the pool busy in a call of its own: each caller gets through its items alone.
TEST(ShareWork, CallersOnEveryPoolThreadDoNotWaitForEachOther) {
  boost::asio::thread_pool pool(2);
  std::vector<std::future<int>> sums;
  for (int caller = 0; caller < 4; ++caller) {
    auto done = std::make_shared<std::promise<int>>();
    sums.push_back(done->get_future());
    boost::asio::post(pool, [&pool, done] {
      std::atomic<int> sum{0};
      share_work(
          100, [&](std::size_t i) { sum += static_cast<int>(i); }, post_to(pool), 2);
      done->set_value(sum);
    });
  }
  for (auto& sum : sums) {
    ASSERT_EQ(sum.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(sum.get(), 4950);
  }
  pool.join();
}

TEST(ShareWork, TheFirstExceptionReachesTheCallerAndTheRestIsSkipped) {
  std::vector<int> runs;
  const auto body = [&](std::size_t i) {
    runs.push_back(static_cast<int>(i));
    if (i == 3) throw std::runtime_error("item 3");
  };
  // A job run at once, on the caller's thread: it takes the items before the caller does.
  const PostJob at_once = [](std::function<void()> job) { job(); };
  for (const PostJob& post : {at_once, PostJob([](std::function<void()>) {})}) {
    runs.clear();
    try {
      share_work(1000, body, post, 1);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "item 3");
    }
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 3}));
  }

  boost::asio::thread_pool pool(2);
  const auto throws_at_3 = [](std::size_t i) {
    if (i == 3) throw std::runtime_error("item 3");
  };
  EXPECT_THROW(share_work(1000, throws_at_3, post_to(pool), 2), std::runtime_error);
  pool.join();
}

}  // namespace
}  // namespace vorlane
