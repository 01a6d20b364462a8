#include "core/dispatcher.hpp"

#include <fmt/format.h>

#include "core/asio.hpp"

namespace vorlane {

Dispatcher::Dispatcher(commands::Context context, size_t workers)
    : context_(context), pool_(std::make_unique<boost::asio::thread_pool>(workers)) {}

Dispatcher::~Dispatcher() { pool_->join(); }

void Dispatcher::invoke(std::string_view name, const Json& args, Reply reply) {
  const commands::Command* command = commands::find_command(name);
  if (!command) {
    reply(fail(fmt::format("unknown command `{}`", name)));
    return;
  }
  if (!args.is_object()) {
    reply(fail(fmt::format("arguments of command `{}` must be an object", name)));
    return;
  }
  if (command->mode == commands::Mode::main) {
    reply(command->run(context_, args));
    return;
  }
  boost::asio::post(*pool_, [this, command, args, reply = std::move(reply)] { reply(command->run(context_, args)); });
}

void Dispatcher::post(std::function<void()> job) { boost::asio::post(*pool_, std::move(job)); }

}  // namespace vorlane
