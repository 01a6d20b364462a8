/*
 * Feeds raw message texts to a Bridge over a virtual link and compares the exact reply texts,
 * error wording and key order included. Replies made on the test's own thread collect in `sent`,
 * while the worker test uses a second Bridge whose reply comes through a promise. Between them the
 * tests cover malformed input, main, worker and deferred operations, and the text of events.
 */
#include "core/bridge.hpp"

#include <gtest/gtest.h>

#include <future>

#include "core/testing/virtual_link.hpp"

namespace vorlane {
namespace {

// The VirtualLink base supplies `hid` and `events`, and as a base it is built before the
// dispatcher that takes them. The Context gets empty folders and names no drive, so a command run
// to its end through this fixture must need neither.
struct BridgeFixture : ::testing::Test, testing::VirtualLink {
  Dispatcher dispatcher{commands::Context{hid, events, {}}};
  std::vector<std::string> sent;
  Bridge bridge{dispatcher, [this](std::string text) { sent.push_back(std::move(text)); }};
};

TEST_F(BridgeFixture, AnswersEveryMessageAndSurvivesBadOnes) {
  bridge.add_op("app.version", [](const Json&) -> Result<Json> { return "0.1.7"; });
  // The outer object is one level, so 63 brackets in `args` make 64 and pass, to be refused only
  // for not being an object, while 64 make 65. Brackets inside the `note` string do not count. An
  // overflowing `1e400` is answered under the id only when the id stands before it; with the id
  // after it the reply carries null. `1e-400` does parse, as zero, and fails later in the argument
  // check.
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {R"({"id":1,"cmd":"disconnect","args":{}})", R"({"id":1,"ok":null})"},
      {R"({"id":"a","cmd":"disconnect"})", R"({"id":"a","ok":null})"},
      {R"({"id":2,"op":"app.version","args":{}})", R"({"id":2,"ok":"0.1.7"})"},
      {R"({"id":3,"op":"app.nothing"})", R"({"id":3,"err":"unknown operation `app.nothing`"})"},
      {R"({"id":4,"cmd":"nope","args":{}})", R"({"id":4,"err":"unknown command `nope`"})"},
      {R"({"id":5,"cmd":"connect","args":{"path":7}})",
       R"({"id":5,"err":"invalid argument `path` of command `connect`: expected a string, got 7"})"},
      {R"({"id":6,"args":{}})", R"({"id":6,"err":"malformed message: expected a string `cmd` or `op`"})"},
      {R"({"cmd":"disconnect"})", R"({"id":null,"err":"malformed message: `id` must be a number or a string"})"},
      {R"({"id":[1],"cmd":"disconnect"})",
       R"({"id":null,"err":"malformed message: `id` must be a number or a string"})"},
      {"not json", R"({"id":null,"err":"malformed message: not valid JSON"})"},
      {"[1,2]", R"({"id":null,"err":"malformed message: expected a JSON object"})"},
      {std::string(100000, '['), R"({"id":null,"err":"malformed message: nested deeper than 64"})"},
      {R"({"id":8,"cmd":"disconnect","args":)" + std::string(63, '[') + std::string(63, ']') + "}",
       R"({"id":8,"err":"arguments of command `disconnect` must be an object"})"},
      {R"({"id":9,"cmd":"disconnect","args":)" + std::string(64, '[') + std::string(64, ']') + "}",
       R"({"id":null,"err":"malformed message: nested deeper than 64"})"},
      {R"({"id":10,"cmd":"nope","note":")" + std::string(100, '[') + R"(\"{"})",
       R"({"id":10,"err":"unknown command `nope`"})"},
      {"{\"id\":7,\"cmd\":\"bad\xff\"}", R"({"id":null,"err":"malformed message: not valid JSON"})"},
      // Valid JSON, with a number beyond a double's range: an argument error under the message's id.
      {R"({"id":11,"cmd":"preset_read","args":{"slot":1e400}})",
       R"({"id":11,"err":"invalid argument `slot`: number out of range"})"},
      {R"({"id":"n","cmd":"param_set","args":{"params":[{"id":5,"value":-)" + std::string(1000, '9') + "}]}}",
       R"({"id":"n","err":"invalid argument `params`: number out of range"})"},
      {R"({"cmd":"preset_read","args":{"slot":1e400},"id":12})",
       R"({"id":null,"err":"invalid argument `slot`: number out of range"})"},
      {R"({"id":1e400,"cmd":"disconnect"})", R"({"id":null,"err":"malformed message: number out of range"})"},
      {R"({"id":13,"cmd":"disconnect","note":[1e999]})", R"({"id":13,"err":"malformed message: number out of range"})"},
      {R"({"id":14,"cmd":"preset_read","args":{"slot":1e-400}})",
       R"({"id":14,"err":"invalid argument `slot` of command `preset_read`: expected an integer from 0 to 255, got 0"})"},
  };
  for (const auto& c : cases) {
    sent.clear();
    bridge.receive(c.in);
    // Exactly one reply per message, checked before sent[0] is read. Only 60 characters are
    // printed, since one input is 100000 brackets long.
    ASSERT_EQ(sent.size(), 1u) << c.in.substr(0, 60);
    EXPECT_EQ(sent[0], c.out);
  }
}

TEST_F(BridgeFixture, AWorkerOperationRepliesLaterWithoutHoldingUpTheNextMessage) {
  std::promise<void> release;
  // A shared_future can be copied, which the std::function holding the operation requires of its
  // captures.
  std::shared_future<void> released = release.get_future().share();
  std::promise<std::string> reply;
  // The promise carries the text over from the worker thread; a second reply would make set_value
  // throw.
  Bridge slow(dispatcher, [&reply](std::string text) { reply.set_value(std::move(text)); });
  slow.add_op(
      "app.slow",
      [released](const Json& args) -> Result<Json> {
        released.wait();
        return args.at("n");
      },
      commands::Mode::worker);
  slow.receive(R"({"id":1,"op":"app.slow","args":{"n":5}})");
  bridge.add_op("app.version", [](const Json&) -> Result<Json> { return "0.1.7"; });
  bridge.receive(R"({"id":2,"op":"app.version"})");
  // Operation 1 is still waiting for `release`, so only the answer to message 2 can have arrived.
  ASSERT_EQ(sent, std::vector<std::string>{R"({"id":2,"ok":"0.1.7"})"});
  release.set_value();
  EXPECT_EQ(reply.get_future().get(), R"({"id":1,"ok":5})");
}

TEST_F(BridgeFixture, ADeferredOperationAnswersWhenItsReplyIsCalled) {
  Bridge::Reply held;
  bridge.add_deferred_op("app.ask", [&held](const Json& args, Bridge::Reply reply) {
    EXPECT_EQ(args, (Json{{"q", 1}}));
    held = std::move(reply);
  });
  bridge.add_op("app.version", [](const Json&) -> Result<Json> { return "0.1.7"; });
  bridge.receive(R"({"id":"a","op":"app.ask","args":{"q":1}})");
  bridge.receive(R"({"id":2,"op":"app.version"})");
  ASSERT_EQ(sent, std::vector<std::string>{R"({"id":2,"ok":"0.1.7"})"});
  ASSERT_TRUE(held);
  // The id "a" comes from the reply function itself, although another message was handled in
  // between.
  held(Json::array({"/a/b.vps"}));
  EXPECT_EQ(sent.back(), R"({"id":"a","ok":["/a/b.vps"]})");
}

TEST_F(BridgeFixture, EventTextNamesTheEventAndItsPayload) {
  EXPECT_EQ(Bridge::event_text("hid://disconnected", nullptr), R"({"event":"hid://disconnected","payload":null})");
  EXPECT_EQ(Bridge::event_text("hid://unknown", 209), R"({"event":"hid://unknown","payload":209})");
}

}  // namespace
}  // namespace vorlane
