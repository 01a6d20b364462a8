/*
 * Turns each text message from the page into a call of a dispatcher command or a registered shell
 * operation, and sends the outcome back as text under the message's id. receive parses the text,
 * checks the id, then routes: a `cmd` goes to the dispatcher, an `op` to the table that add_op and
 * add_deferred_op fill. Answers that may come later carry their own copies of the send function
 * and the id, as the Bridge may be gone by then.
 */
#include "core/bridge.hpp"

#include <fmt/format.h>

#include "core/number_overflow.hpp"

namespace vorlane {

namespace {

constexpr int kMaxDepth = 64;

// Counts open brackets outside strings and skips whatever follows a backslash, so an escaped quote
// does not end a string. With a limit of 64 the 64th nested bracket passes and the 65th fails.
// Mismatched brackets are left for the parser to refuse.
bool nesting_within(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// Invalid UTF-8 in a result becomes the replacement character; the default handler would throw.
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void send_reply(const Bridge::Send& send, const Json& id, Result<Json> result) {
  Json out{{"id", id}};
  if (result) {
    out["ok"] = std::move(*result);
  } else {
    out["err"] = std::move(result.error());
  }
  send(dump(out));
}

}  // namespace

Result<Json> parse_json_message(std::string_view text) {
  if (!nesting_within(text, kMaxDepth)) return fail(fmt::format("malformed message: nested deeper than {}", kMaxDepth));
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("malformed message: not valid JSON");
  return j;
}

Bridge::Bridge(Dispatcher& dispatcher, Send send) : dispatcher_(dispatcher), send_(std::move(send)) {}

void Bridge::add_op(std::string name, ShellOp op, commands::Mode mode) {
  ops_.insert_or_assign(std::move(name), Op{std::move(op), mode, {}});
}

void Bridge::add_deferred_op(std::string name, DeferredOp op) {
  // receive tests `deferred` before the mode, so the mode given here has no effect.
  ops_.insert_or_assign(std::move(name), Op{{}, commands::Mode::main, std::move(op)});
}

std::string Bridge::event_text(std::string_view name, const Json& payload) {
  return dump(Json{{"event", name}, {"payload", payload}});
}

void Bridge::reply(const Json& id, Result<Json> result) const { send_reply(send_, id, std::move(result)); }

void Bridge::receive(std::string_view text) {
  auto parsed = parse_json_message(text);
  if (!parsed) {
    // Valid JSON whose fault is a number too large for a double is a bad argument, answered under its id.
    if (auto overflow = find_number_overflow(text)) return reply(overflow->id, fail(std::move(overflow->text)));
    return reply(nullptr, fail(parsed.error()));
  }
  const Json& message = *parsed;
  if (!message.is_object()) return reply(nullptr, fail("malformed message: expected a JSON object"));
  auto id_it = message.find("id");
  if (id_it == message.end() || !(id_it->is_number() || id_it->is_string())) {
    return reply(nullptr, fail("malformed message: `id` must be a number or a string"));
  }
  const Json id = *id_it;
  const Json empty = Json::object();
  auto args_it = message.find("args");
  const Json& args = args_it == message.end() || args_it->is_null() ? empty : *args_it;

  if (auto cmd = message.find("cmd"); cmd != message.end() && cmd->is_string()) {
    dispatcher_.invoke(cmd->get_ref<const std::string&>(), args,
                       [send = send_, id](Result<Json> result) { send_reply(send, id, std::move(result)); });
    return;
  }
  // Reached only without a string `cmd`, so `cmd` wins when a message has both.
  if (auto op = message.find("op"); op != message.end() && op->is_string()) {
    auto it = ops_.find(op->get_ref<const std::string&>());
    if (it == ops_.end()) return reply(id, fail(fmt::format("unknown operation `{}`", op->get<std::string>())));
    if (it->second.deferred) {
      it->second.deferred(args, [send = send_, id](Result<Json> result) { send_reply(send, id, std::move(result)); });
      return;
    }
    if (it->second.mode == commands::Mode::main) return reply(id, it->second.run(args));
    // The operation and its arguments are captured as copies: the parsed message dies when receive
    // returns.
    dispatcher_.post([run = it->second.run, args, send = send_, id] { send_reply(send, id, run(args)); });
    return;
  }
  reply(id, fail("malformed message: expected a string `cmd` or `op`"));
}

}  // namespace vorlane
