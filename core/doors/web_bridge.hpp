#pragma once
// The browser front door (--serve): the embedded page, a WebSocket at /ipc and uploads at /upload on 127.0.0.1,
// guarded as web_access.hpp says. The network runs on a thread of its own; messages from pages are handed to
// the main thread's queue, so main commands still run there one at a time, in order. Uploads never reach the
// main thread: their bodies are read and written to the staging folder piece by piece on the network thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/bridge.hpp"
#include "core/doors/main_queue.hpp"
#include "core/doors/upload_staging.hpp"
#include "core/events.hpp"

namespace vorlane::doors {

inline constexpr std::size_t kMaxBridgeMessageBytes = 16 * 1024 * 1024;

struct WebBridgeLimits {
  // A request head, or a piece of an upload's body, that does not arrive within this ends its connection; an
  // upload is answered 408 first.
  std::chrono::milliseconds request_timeout = std::chrono::seconds(30);
  // A page whose unsent replies and events pass this is dropped rather than let its backlog grow without end.
  std::size_t max_backlog_bytes = 64 * 1024 * 1024;
  std::uint64_t max_upload_bytes = kMaxUploadBytes;
};

// Where uploads go: the staging folder (asked for each upload, not created) and the sink of their progress.
struct UploadTarget {
  std::function<Result<std::filesystem::path>()> staging_dir;
  EventSink* events = nullptr;
};

class WebBridge final : public EventSink {
 public:
  // Makes the Bridge of one page connection; its replies go to that page only.
  using MakeBridge = std::function<std::unique_ptr<Bridge>(Bridge::Send send)>;

  // Listens on 127.0.0.1:port (0: a free port); the OS error text when it cannot.
  static Result<std::unique_ptr<WebBridge>> listen(std::uint16_t port, MainQueue& main, WebBridgeLimits limits = {});
  ~WebBridge() override;

  std::uint16_t port() const;
  // The page to open, with this run's token.
  std::string page_url() const;

  // Serves until destroyed; SIGINT and SIGTERM stop `main`.
  void start(MakeBridge make_bridge, UploadTarget uploads);

  // To every open page, in the order emitted.
  void emit(std::string_view name, Json payload) override;

  struct Impl;

 private:
  explicit WebBridge(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorlane::doors
