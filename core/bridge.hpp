#pragma once
// The JSON messages every front door speaks with the page:
//   in:  {"id":7,"cmd":"preset_read","args":{"slot":3}}  or  {"id":8,"op":"app.version","args":{}}
//   out: {"id":7,"ok":<result>}  or  {"id":7,"err":"<text>"}  and  {"event":"<name>","payload":<json>}

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/dispatcher.hpp"

namespace vorlane {

class Bridge {
 public:
  using Send = std::function<void(std::string)>;
  using ShellOp = std::function<Result<Json>(const Json& args)>;

  // `send` may be called from any thread (worker replies), one whole message at a time, also after the Bridge
  // is gone: a worker command keeps its own copy, so a front door may drop a page's Bridge while one runs.
  Bridge(Dispatcher& dispatcher, Send send);

  // A "worker" operation runs on the dispatcher's pool and replies from there, so a long one (a download) does
  // not hold up the page's other messages. It must not use the Bridge.
  void add_op(std::string name, ShellOp op, commands::Mode mode = commands::Mode::main);

  // An operation that answers later through `reply` (a dialog waiting for the player), so the main loop goes on
  // meanwhile. It is started on the main thread; `reply` may be called from any thread, once.
  using Reply = std::function<void(Result<Json>)>;
  using DeferredOp = std::function<void(const Json& args, Reply reply)>;
  void add_deferred_op(std::string name, DeferredOp op);

  // Handles one message from the page, on the main thread. Bad input is answered, never thrown.
  void receive(std::string_view text);

  static std::string event_text(std::string_view name, const Json& payload);

 private:
  void reply(const Json& id, Result<Json> result) const;

  Dispatcher& dispatcher_;
  Send send_;
  struct Op {
    ShellOp run;
    commands::Mode mode;
    DeferredOp deferred;  // set for a deferred operation, in place of `run`
  };
  std::map<std::string, Op, std::less<>> ops_;
};

// Parses outside JSON without exceptions, refusing nesting deep enough to
// exhaust the parser's stack.
Result<Json> parse_json_message(std::string_view text);

}  // namespace vorlane
