/*
 * Hands tasks from any thread to the one inside run: post and stop change the shared state under
 * the mutex, then wake the loop.
 */
#include "core/doors/main_queue.hpp"

namespace vorlane::doors {

void MainQueue::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void MainQueue::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopped_ || !tasks_.empty(); });
    if (stopped_) break;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released while the task runs, so the task may itself call post or stop without
    // deadlock.
    lock.unlock();
    task();
    task = nullptr;  // whatever it holds goes on this thread, before the next task
    lock.lock();
  }
  tasks_.clear();
}

void MainQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  wake_.notify_one();
}

}  // namespace vorlane::doors
