#pragma once
// The way from the core to the page in the window: replies and events, from any thread, reach the page on the
// main thread through evaluate_javascript, in the order they were sent.

#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/events.hpp"

typedef struct _WebKitWebView WebKitWebView;

namespace vorlane::doors {

// The script that hands each message text, in order, to the page's entry point window.__vorlane_receive. A
// message the page fails on is logged in its console and does not hold up the others.
std::string receive_script(std::span<const std::string> messages);

class PageChannel final : public EventSink {
 public:
  PageChannel() = default;
  ~PageChannel() override;  // on the main thread, once nothing sends any more
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

  // Main thread. Messages sent before are held until the view is attached.
  void attach(WebKitWebView* view);

  // Any thread.
  void send(std::string text);
  void emit(std::string_view name, Json payload) override;

 private:
  static int flush_on_main(void* self);
  void flush();

  std::mutex mutex_;
  std::vector<std::string> pending_;
  unsigned scheduled_ = 0;  // the idle source that will flush, 0 when none
  WebKitWebView* view_ = nullptr;
};

}  // namespace vorlane::doors
