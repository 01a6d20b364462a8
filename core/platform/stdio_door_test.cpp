/*
 * Runs a whole script through run_stdio against a simulated pedal and checks the order and content
 * of the lines that come out.
 */
#include "core/platform/stdio_door.hpp"

#include <gtest/gtest.h>

#include <sstream>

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
    // Declared first so that it outlives the app and the bridge, which both write to it.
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
  // Events are listed by name and replies by id; dump() turns a null id into the text "null".
  for (const auto& l : lines) seen.push_back(l.contains("event") ? l["event"].get<std::string>() : l["id"].dump());
  // The blank line gets no reply, the garbage line gets one with a null id, and the disconnect
  // event comes before reply 4.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "null", "3", "hid://disconnected", "4"}));

  bool listed = false;
  for (const auto& d : lines[0]["ok"]) listed |= d["path"] == "virtual:pedal";
  EXPECT_TRUE(listed);
  EXPECT_EQ(lines[1]["ok"], nullptr);
  EXPECT_EQ(lines[2]["err"], "malformed message: not valid JSON");
  EXPECT_EQ(lines[3]["ok"].dump(), R"({"sent_len":3,"chunk_cnt":1,"matched":true})");
}

}  // namespace
}  // namespace vorlane
