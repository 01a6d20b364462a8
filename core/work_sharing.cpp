#include "core/work_sharing.hpp"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace vorlane {

namespace {

// Outlives the call: a job that starts after the last item was taken still looks here, and finds nothing to do.
struct Items {
  std::size_t count = 0;
  const std::function<void(std::size_t)>* body = nullptr;  // only called for a taken item, while the caller waits
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mutex;
  std::condition_variable all_done;
  std::size_t done = 0;
  std::exception_ptr error;

  void work() {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      std::exception_ptr thrown;
      if (!failed) {  // after a failure the remaining items are only counted off
        try {
          (*body)(i);
        } catch (...) {
          thrown = std::current_exception();
          failed = true;
        }
      }
      std::lock_guard lock(mutex);
      if (thrown && !error) error = thrown;
      if (++done == count) all_done.notify_all();
    }
  }
};

}  // namespace

void share_work(std::size_t count, const std::function<void(std::size_t)>& body, const PostJob& post,
                std::size_t helpers) {
  if (count == 0) return;
  auto items = std::make_shared<Items>();
  items->count = count;
  items->body = &body;
  for (std::size_t h = 0; h < helpers && h + 1 < count; ++h) post([items] { items->work(); });
  items->work();
  std::unique_lock lock(items->mutex);
  items->all_done.wait(lock, [&] { return items->done == items->count; });
  if (items->error) std::rethrow_exception(items->error);
}

}  // namespace vorlane
