/*
 * Runs a scripted session through run_stdio and checks LineWriter against an output that blocks.
 * The session goes from script to bridge to app, and replies and events meet in one LineWriter, so
 * a single list of lines shows their order. In each test the writer lives in an inner scope, and
 * the collected text is parsed only after that scope has closed.
 */
#include "core/doors/stdio_door.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <sstream>
#include <streambuf>
#include <thread>

#include "core/app.hpp"
#include "core/bridge.hpp"

namespace vorlane {
namespace {

std::vector<Json> lines_of(const std::string& text) {
  std::vector<Json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

TEST(StdioDoor, ScriptOfConnectEchoDisconnectOverTheVirtualPedal) {
  std::ostringstream output;
  {
    // Declared before the app and the bridge, which both refer to it, so it is destroyed after
    // them.
    LineWriter out(output);
    App app({.simulate = true}, out);
    Bridge bridge(app.dispatcher(), [&out](std::string text) { out.write(text); });
    std::istringstream script(R"({"id":1,"cmd":"list_hid_devices","args":{}})"
                              "\n\n"
                              R"({"id":2,"cmd":"connect","args":{"path":"virtual:pedal"}})"
                              "\r\n"
                              "garbage\n"
                              R"({"id":3,"cmd":"echo","args":{"payload":[1,2,3]}})"
                              "\n"
                              R"({"id":4,"cmd":"disconnect","args":{}})"
                              "\n");
    EXPECT_EQ(run_stdio(bridge, script), 0);
  }
  const auto lines = lines_of(output.str());
  std::vector<std::string> seen;
  // An event is listed by its name and a reply by its id. The garbage line is answered with a null
  // id, listed as "null", while the blank line adds no entry.
  for (const auto& l : lines) seen.push_back(l.contains("event") ? l["event"].get<std::string>() : l["id"].dump());
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "null", "3", "hid://disconnected", "4"}));

  bool listed = false;
  for (const auto& d : lines[0]["ok"]) listed |= d["path"] == "virtual:pedal";
  EXPECT_TRUE(listed);
  EXPECT_EQ(lines[1]["ok"], nullptr);
  EXPECT_EQ(lines[2]["err"], "malformed message: not valid JSON");
  EXPECT_EQ(lines[3]["ok"].dump(), R"({"sent_len":3,"chunk_cnt":1,"matched":true})");
}

// A standard output whose reader has stopped reading: every write waits until `open` is called.
class StalledOutput final : public std::stringbuf {
 public:
  void open() { opened_.count_down(); }

 protected:
  // A stream buffer can be fed by blocks or by single characters, so this and overflow both wait.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    opened_.wait();
    return std::stringbuf::xsputn(s, n);
  }
  int_type overflow(int_type c) override {
    opened_.wait();
    return std::stringbuf::overflow(c);
  }

 private:
  // A latch stays open once it reaches zero, so one call to open releases later writes too.
  std::latch opened_{1};
};

TEST(LineWriter, EmittersOnAnyThreadAreNotHeldUpByAReaderThatStopsAndKeepTheirOrder) {
  StalledOutput stalled;
  std::ostream output(&stalled);
  constexpr int kThreads = 4;
  constexpr int kEach = 500;
  {
    LineWriter out(output);
    out.write(R"({"id":1,"ok":null})");
    {
      std::vector<std::jthread> emitters;
      for (int t = 0; t < kThreads; ++t) {
        emitters.emplace_back([&out, t] {
          for (int i = 0; i < kEach; ++i) out.emit("hid://viz-frame", Json{{"thread", t}, {"n", i}});
        });
      }
    }  // every emitter has returned while nothing could be written
    // Must come before the writer's scope ends, since its lines cannot reach the buffer until
    // then.
    stalled.open();
  }
  const auto lines = lines_of(stalled.str());
  ASSERT_EQ(lines.size(), 1u + kThreads * kEach);
  EXPECT_EQ(lines[0]["id"], 1);
  // The next number expected from each thread. Threads may interleave freely, but within one
  // thread the numbers must run 0, 1, 2 without a gap.
  std::vector<int> next(kThreads, 0);
  for (size_t k = 1; k < lines.size(); ++k) {
    const int t = lines[k]["payload"]["thread"];
    EXPECT_EQ(lines[k]["payload"]["n"], next[t]++) << "thread " << t;
  }
}

TEST(LineWriter, DropsEventsButNotRepliesPastItsBacklog) {
  StalledOutput stalled;
  std::ostream output(&stalled);
  const std::string big(250, 'x');
  {
    LineWriter out(output, 1000);
    // Four texts of 250 bytes already make 1000, so with the JSON around them only three events
    // fit the limit.
    for (int i = 0; i < 6; ++i) out.emit("bench://load", Json{{"n", i}, {"text", big}});
    out.write(R"({"id":7,"ok":null})");
    stalled.open();
  }
  const auto lines = lines_of(stalled.str());
  ASSERT_EQ(lines.size(), 4u);  // the events that fitted, then the reply
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i]["payload"]["n"], i);
  EXPECT_EQ(lines[3]["id"], 7);
}

}  // namespace
}  // namespace vorlane
