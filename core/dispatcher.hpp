#pragma once
// Runs commands in their mode: "main" ones on the caller (the main thread),
// one at a time in order; "worker" ones on a small pool.

#include <functional>
#include <memory>
#include <string_view>

#include "core/commands.hpp"

namespace boost::asio {
class thread_pool;
}

namespace vorlane {

class Dispatcher {
 public:
  using Reply = std::function<void(Result<Json>)>;

  explicit Dispatcher(commands::Context context, size_t workers = 4);
  ~Dispatcher();  // waits for running worker commands
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Call on the main thread. A main command has replied when this returns; a
  // worker command replies later from its worker thread.
  void invoke(std::string_view name, const Json& args, Reply reply);

  // Runs `job` on a worker thread, like a worker command.
  void post(std::function<void()> job);

 private:
  commands::Context context_;
  std::unique_ptr<boost::asio::thread_pool> pool_;
};

}  // namespace vorlane
