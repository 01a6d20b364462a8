#include "core/dispatcher.hpp"

#include <fmt/format.h>

#include <exception>
#include <new>

#include "core/asio.hpp"

namespace vorlane {

namespace {

// A command that throws (memory running out on a huge file, a library's own exception) fails alone with an error
// reply; the process and the other commands go on.
Result<Json> run_guarded(const commands::Command& command, commands::Context& context, const Json& args) {
  try {
    return command.run(context, args);
  } catch (const std::bad_alloc&) {
    return fail(fmt::format("command `{}` failed: out of memory", command.name));
  } catch (const std::exception& e) {
    return fail(fmt::format("command `{}` failed: {}", command.name, e.what()));
  } catch (...) {
    return fail(fmt::format("command `{}` failed: unknown exception", command.name));
  }
}

}  // namespace

Dispatcher::Dispatcher(commands::Context context, size_t workers)
    : context_(std::move(context)), pool_(std::make_unique<boost::asio::thread_pool>(workers)) {
  context_.post = [this](std::function<void()> job) { post(std::move(job)); };
}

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
    reply(run_guarded(*command, context_, args));
    return;
  }
  boost::asio::post(*pool_,
                    [this, command, args, reply = std::move(reply)] { reply(run_guarded(*command, context_, args)); });
}

void Dispatcher::post(std::function<void()> job) {
  boost::asio::post(*pool_, [job = std::move(job)] {
    // An exception leaving a pool thread would end the process.
    try {
      job();
    } catch (const std::exception& e) {
      fmt::print(stderr, "vorlane-librarian: a background job failed: {}\n", e.what());
    } catch (...) {
      fmt::print(stderr, "vorlane-librarian: a background job failed\n");
    }
  });
}

}  // namespace vorlane
