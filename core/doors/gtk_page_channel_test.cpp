/*
 * Tests receive_script by running what it builds in a bare JavaScriptCore context instead of a web
 * view. Each test supplies a receiver that stands in for the page; delivered() evaluates the
 * receiver, then the script, and reads the recorded texts back. The result is compared with the
 * list of messages the test started from.
 */
#include "core/doors/gtk_page_channel.hpp"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>
#include <vector>

namespace vorlane::doors {
namespace {

// Runs the script in a JavaScript engine whose window.__vorlane_receive records what it is handed.
std::vector<std::string> delivered(const std::string& script, const char* receiver) {
  JSCContext* context = jsc_context_new();
  JSCValue* setup = jsc_context_evaluate(context, receiver, -1);
  g_object_unref(setup);
  JSCValue* result = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
  g_object_unref(result);
  // An exception that nothing in the script caught stays on the context and fails the test here;
  // one caught inside the script leaves null.
  JSCException* exception = jsc_context_get_exception(context);
  EXPECT_EQ(exception, nullptr) << (exception ? jsc_exception_get_message(exception) : "");
  // JSON carries the array over as one string, so quotes, line breaks and empty texts can be
  // compared exactly.
  JSCValue* got = jsc_context_evaluate(context, "JSON.stringify(window.got)", -1);
  gchar* text = jsc_value_to_string(got);
  const auto list = nlohmann::json::parse(text).get<std::vector<std::string>>();
  g_free(text);
  g_object_unref(got);
  g_object_unref(context);
  return list;
}

constexpr const char* kRecorder =
    "var window = globalThis; window.got = []; window.__vorlane_receive = (t) => { window.got.push(t); };";

TEST(PageChannel, HandsEveryTextToThePageUnchangedAndInOrder) {
  const std::vector<std::string> messages = {
      R"({"id":1,"ok":"0.1.7"})",
      R"({"event":"hid://error","payload":"quote \" backslash \\ </script> \n"})",
      "line separators \xe2\x80\xa8 \xe2\x80\xa9 and caf\xc3\xa9 and \xf0\x9f\x8e\xb8",
      "",
  };
  EXPECT_EQ(delivered(receive_script(messages), kRecorder), messages);
}

TEST(PageChannel, AMessageThePageFailsOnDoesNotHoldUpTheRest) {
  // The receiver throws for "bad" alone, so "a" and "c" must still arrive. console.error is
  // replaced by a function that does nothing.
  const char* picky =
      "var window = globalThis; window.got = []; var console = {error() {}};"
      "window.__vorlane_receive = (t) => { if (t === 'bad') throw new Error('no'); window.got.push(t); };";
  EXPECT_EQ(delivered(receive_script(std::vector<std::string>{"a", "bad", "c"}), picky),
            (std::vector<std::string>{"a", "c"}));
}

}  // namespace
}  // namespace vorlane::doors
