/*
 * Queues messages from any thread and delivers them to the web page in batches from GTK's main
 * loop. Sending appends to the queue and schedules one idle callback, which takes the whole queue,
 * wraps it in one script and has WebKit evaluate it. The mutex guards the queue, the idle id and
 * the view pointer.
 */
#include "core/doors/gtk_page_channel.hpp"

#include <fmt/format.h>
#include <webkit2/webkit2.h>

#include "core/bridge.hpp"

namespace vorlane::doors {

namespace {

// A JS string literal: JSON's, with every non-ASCII character escaped (U+2028 and U+2029 included).
std::string js_string(const std::string& text) {
  // Invalid UTF-8 is replaced rather than making dump throw.
  return Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

void evaluated(GObject* view, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    fmt::print(stderr, "vorlane-librarian: message to the page failed: {}\n", error->message);
    g_error_free(error);
  }
}

}  // namespace

// Each message arrives as a string, not as an object: the text {"a":1} is written into the array
// as "{\"a\":1}".
std::string receive_script(std::span<const std::string> messages) {
  std::string script =
      "(function(receive,messages){for(const m of messages){try{receive(m)}catch(e){console.error(e)}}})"
      "(window.__vorlane_receive,[";
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) script += ',';
    script += js_string(messages[i]);
  }
  script += "]);";
  return script;
}

PageChannel::~PageChannel() {
  // A flush still queued holds a bare pointer to this channel and must not run after it.
  if (scheduled_ != 0) g_source_remove(scheduled_);
}

void PageChannel::attach(WebKitWebView* view) {
  std::lock_guard lock(mutex_);
  view_ = view;
  // Whatever is still queued when the window goes is dropped: there is no page to take it.
  g_signal_connect_swapped(view, "destroy", G_CALLBACK(+[](PageChannel* self) {
                             std::lock_guard lock(self->mutex_);
                             self->view_ = nullptr;
                           }),
                           this);
  // Messages sent earlier may have had their flush run without a view, so a new one is scheduled
  // for them.
  if (!pending_.empty() && scheduled_ == 0) scheduled_ = g_idle_add(&PageChannel::flush_on_main, this);
}

void PageChannel::send(std::string text) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(text));
  // One flush for everything sent until it runs: order is the queue's, whichever thread sent.
  if (scheduled_ == 0) scheduled_ = g_idle_add(&PageChannel::flush_on_main, this);
}

void PageChannel::emit(std::string_view name, Json payload) { send(Bridge::event_text(name, payload)); }

int PageChannel::flush_on_main(void* self) {
  static_cast<PageChannel*>(self)->flush();
  return G_SOURCE_REMOVE;
}

void PageChannel::flush() {
  std::vector<std::string> messages;
  {
    std::lock_guard lock(mutex_);
    // Cleared under the lock, so a send arriving from now on schedules its own flush.
    scheduled_ = 0;
    // Without a view the queue stays as it is, for attach to pick up.
    if (!view_) return;
    messages.swap(pending_);
  }
  if (messages.empty()) return;
  // The lock is released by now, so senders need not wait for WebKit. The view pointer changes
  // only on the main thread, where this runs too.
  const std::string script = receive_script(messages);
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, evaluated, nullptr);
}

}  // namespace vorlane::doors
