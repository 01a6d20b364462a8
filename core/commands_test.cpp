#include "core/commands.hpp"

#include <gtest/gtest.h>

#include "core/dispatcher.hpp"
#include "core/sim/virtual_hid.hpp"
#include "core/testing/recording_sink.hpp"

namespace vorlane::commands {
namespace {

struct CommandsFixture : ::testing::Test {
  sim::VirtualPedal pedal{{.pacing = false}};
  testing::RecordingSink events;
  link::HidState hid{[this]() -> Result<std::unique_ptr<link::HidLibrary>> {
                       return sim::virtual_hid_library(pedal, nullptr);
                     },
                     events};
  Dispatcher dispatcher{Context{hid, events, {}}};

  // Invokes on this (the main) thread; main commands have answered on return.
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    std::optional<Result<Json>> answer;
    dispatcher.invoke(name, args, [&](Result<Json> r) { answer = std::move(r); });
    EXPECT_TRUE(answer) << name << " did not answer on the main thread";
    return answer ? *answer : fail("no answer");
  }
};

TEST_F(CommandsFixture, ArgumentErrorsComeBeforeAnyDeviceTraffic) {
  ASSERT_TRUE(call("connect"));
  const struct {
    const char* args;
    const char* error;
  } cases[] = {
      {R"({})", "missing argument `payload` of command `echo`"},
      {R"({"payload":"abc"})",
       "invalid argument `payload` of command `echo`: expected an array of bytes (numbers from 0 to 255), got a string"},
      {R"({"payload":[1,256]})",
       "invalid argument `payload` of command `echo`: element 1: expected an integer from 0 to 255, got 256"},
      {R"({"payload":[1,-1]})",
       "invalid argument `payload` of command `echo`: element 1: expected an integer from 0 to 255, got -1"},
      {R"({"payload":[1.5]})",
       "invalid argument `payload` of command `echo`: element 0: expected an integer from 0 to 255, got 1.5"},
      {R"({"payload":null})",
       "invalid argument `payload` of command `echo`: expected an array of bytes (numbers from 0 to 255), got null"},
  };
  for (const auto& c : cases) {
    auto r = call("echo", Json::parse(c.args));
    ASSERT_FALSE(r) << c.args;
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_EQ(call("connect", Json{{"path", 5}}).error(),
            "invalid argument `path` of command `connect`: expected a string, got 5");
  EXPECT_TRUE(pedal.received().empty());
}

TEST_F(CommandsFixture, DecodersForEachArgumentKind) {
  using args::Decoder;
  EXPECT_EQ(Decoder<uint8_t>::decode(Json(255)).value(), 255);
  EXPECT_EQ(Decoder<uint8_t>::decode(Json(256)).error(), "expected an integer from 0 to 255, got 256");
  EXPECT_EQ(Decoder<uint16_t>::decode(Json(65535)).value(), 65535);
  EXPECT_EQ(Decoder<uint16_t>::decode(Json(65536)).error(), "expected an integer from 0 to 65535, got 65536");
  EXPECT_EQ(Decoder<uint16_t>::decode(Json("7")).error(), "expected an integer from 0 to 65535, got a string");
  EXPECT_EQ(Decoder<bool>::decode(Json(1)).error(), "expected true or false, got 1");
  EXPECT_EQ(Decoder<std::vector<uint16_t>>::decode(Json::parse("[1,{}]")).error(),
            "element 1: expected an integer from 0 to 65535, got an object");
  EXPECT_EQ(args::take<std::optional<std::string>>(Json::object(), "path", "connect").value(), std::nullopt);
  EXPECT_EQ(args::take<std::optional<std::string>>(Json{{"path", nullptr}}, "path", "connect").value(), std::nullopt);
  EXPECT_EQ(args::take<std::optional<std::string>>(Json{{"path", "p"}}, "path", "connect").value(), "p");
}

TEST_F(CommandsFixture, LinkCommandsAnswerInTheirShapes) {
  auto devices = call("list_hid_devices");
  ASSERT_TRUE(devices);
  ASSERT_EQ(devices->size(), 1u);
  EXPECT_EQ((*devices)[0]["path"], "virtual:pedal");

  EXPECT_EQ(call("disconnect").value(), nullptr);  // never connected
  EXPECT_EQ(call("echo", Json{{"payload", {1}}}).error(), "not connected");
  EXPECT_EQ(call("connect", Json{{"path", nullptr}}).value(), nullptr);
  EXPECT_EQ(call("connect").error(), "already connected");

  EXPECT_EQ(call("echo", Json{{"payload", Json::array()}}).value().dump(),
            R"({"sent_len":0,"chunk_cnt":1,"matched":true})");
  EXPECT_EQ(call("echo", Json{{"payload", std::vector<int>(290, 9)}}).value().dump(),
            R"({"sent_len":290,"chunk_cnt":5,"matched":true})");
  EXPECT_EQ(call("echo", Json{{"payload", std::vector<int>(291, 9)}}).error(), "echo payload too long (max 290 bytes)");
  EXPECT_EQ(call("disconnect").value(), nullptr);
  EXPECT_TRUE(events.take("hid://disconnected"));
}

TEST_F(CommandsFixture, EchoComparesAgainstTheZeroPaddedAnswer) {
  ASSERT_TRUE(call("connect"));
  // The pedal's answer is its received chunks; an injected answer with a stray byte does not match.
  pedal.drop_responses(1);
  std::optional<Result<Json>> answer;
  std::thread waiter([&] { answer = call("echo", Json{{"payload", {1, 2, 3}}}); });
  for (int i = 0; i < 400 && pedal.received().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(pedal.received().empty());
  link::Bytes reply(58, 0);
  reply[0] = 1;
  reply[1] = 2;
  reply[2] = 3;
  reply[57] = 1;
  pedal.send_message(0x81, pedal.received().back().seq, reply);
  waiter.join();
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((**answer).dump(), R"({"sent_len":3,"chunk_cnt":1,"matched":false})");
}

TEST_F(CommandsFixture, UnknownCommandsAndBadArgumentObjects) {
  EXPECT_EQ(call("no_such_command").error(), "unknown command `no_such_command`");
  EXPECT_EQ(call("echo", Json::array()).error(), "arguments of command `echo` must be an object");
}

TEST(CommandTable, NamesAreUnique) {
  const auto& table = command_table();
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(find_command(table[i].name), &table[i]) << table[i].name;
  }
}

}  // namespace
}  // namespace vorlane::commands
