#pragma once
// The main thread's loop when there is no window toolkit to run it: tasks posted from any thread run on the
// thread that called run(), one at a time, in the order posted.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace vorlane::doors {

class MainQueue {
 public:
  void post(std::function<void()> task);
  // Runs tasks until stop(); tasks still queued then are dropped.
  void run();
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopped_ = false;
};

}  // namespace vorlane::doors
