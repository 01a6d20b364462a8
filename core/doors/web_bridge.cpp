#include "core/doors/web_bridge.hpp"

#include <fmt/format.h>

#include <csignal>
#include <deque>
#include <limits>
#include <set>
#include <span>
#include <thread>
#include <vector>

#include "core/doors/beast.hpp"
// After beast.hpp, which sets up what Asio needs under C++23.
#include <boost/asio/steady_timer.hpp>
#include "core/doors/embedded_ui.hpp"
#include "core/doors/random_token.hpp"
#include "core/doors/request_head.hpp"
#include "core/doors/web_access.hpp"
#include "core/text.hpp"

namespace vorlane::doors {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

constexpr size_t kTokenBytes = 32;
constexpr size_t kUploadPieceBytes = 256 * 1024;
constexpr auto kLingerTimeout = std::chrono::seconds(10);

class PageSession;

}  // namespace

struct WebBridge::Impl {
  Impl(MainQueue& queue, WebBridgeLimits given) : main(queue), limits(given) {}

  MainQueue& main;
  WebBridgeLimits limits;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::signal_set signals{io, SIGINT, SIGTERM};
  std::string token = random_hex(kTokenBytes);
  std::uint16_t port = 0;
  MakeBridge make_bridge;
  UploadTarget uploads;
  std::set<std::shared_ptr<PageSession>> pages;  // the network thread's only
  std::jthread thread;

  void accept();
};

namespace {

using Request = http::request<http::empty_body>;
using Response = http::response<http::string_body>;

Response plain_response(http::status status, unsigned version) {
  Response res{status, version};
  res.keep_alive(false);
  res.prepare_payload();
  return res;
}

// An upload's answer: its JSON, or the refusal's text for the user.
Response upload_response(http::status status, unsigned version, std::string_view type, std::string body) {
  Response res{status, version};
  res.set(http::field::content_type, beast::string_view(type.data(), type.size()));
  res.set(http::field::cache_control, "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

Response refusal(http::status status, unsigned version, std::string text) {
  return upload_response(status, version, "text/plain; charset=utf-8", std::move(text));
}

Response file_response(const Request& req) {
  const auto file = find_embedded_file(target_path(std::string_view(req.target().data(), req.target().size())));
  if (!file) return plain_response(http::status::not_found, req.version());
  Response res{http::status::ok, req.version()};
  res.set(http::field::content_type, beast::string_view(file->mime_type.data(), file->mime_type.size()));
  res.set(http::field::cache_control, "no-cache");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("X-Frame-Options", "DENY");
  // The page URL carries the token: no other site may see it in a Referer.
  res.set("Referrer-Policy", "no-referrer");
  if (req.method() != http::verb::head) res.body().assign(file->bytes.begin(), file->bytes.end());
  res.prepare_payload();
  if (req.method() == http::verb::head) res.content_length(file->bytes.size());
  res.keep_alive(req.keep_alive());
  return res;
}

std::optional<std::string_view> header(const Request& req, http::field field) {
  const auto it = req.find(field);
  if (it == req.end()) return std::nullopt;
  return std::string_view(it->value().data(), it->value().size());
}

// One page's WebSocket: messages in go to the main thread's queue; replies and events out keep their order.
class PageSession : public std::enable_shared_from_this<PageSession> {
 public:
  PageSession(beast::tcp_stream stream, WebBridge::Impl& bridge) : ws_(std::move(stream)), bridge_(bridge) {}

  void accept(Request req) {
    websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeout.keep_alive_pings = true;  // an idle page is pinged, not dropped
    ws_.set_option(timeout);
    ws_.read_message_max(kMaxBridgeMessageBytes);
    ws_.text(true);
    ws_.async_accept(req, [self = shared_from_this()](ErrorCode ec) { self->on_accept(ec); });
  }

  void queue(std::shared_ptr<const std::string> text) {
    if (!open_) return;
    backlog_bytes_ += text->size();
    if (backlog_bytes_ > bridge_.limits.max_backlog_bytes) {
      end();
      beast::get_lowest_layer(ws_).close();
      return;
    }
    outbox_.push_back(std::move(text));
    if (!writing_) write_next();
  }

 private:
  void on_accept(ErrorCode ec) {
    if (ec) return;
    open_ = true;
    bridge_.pages.insert(shared_from_this());
    core_ = bridge_.make_bridge([&io = bridge_.io, weak = weak_from_this()](std::string text) {
      asio::post(io, [weak, text = std::make_shared<const std::string>(std::move(text))]() mutable {
        if (auto page = weak.lock()) page->queue(std::move(text));
      });
    });
    read();
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](ErrorCode ec, size_t) { self->on_read(ec); });
  }

  void on_read(ErrorCode ec) {
    // Closed, failed, or a message over the size limit (Beast then closes with "message too big").
    if (ec) return end();
    std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    bridge_.main.post([core = core_, text = std::move(text)] { core->receive(text); });
    read();
  }

  void write_next() {
    writing_ = true;
    // The write holds its own text: a page dropped meanwhile clears the outbox, not what is being sent.
    auto text = outbox_.front();
    ws_.async_write(asio::buffer(*text),
                    [self = shared_from_this(), text](ErrorCode ec, size_t) { self->on_write(ec); });
  }

  void on_write(ErrorCode ec) {
    // Dropped while this was on its way (its backlog passed the limit): the outbox is gone.
    if (!open_) return;
    writing_ = false;
    if (ec) return end();
    backlog_bytes_ -= outbox_.front()->size();
    outbox_.pop_front();
    if (!outbox_.empty()) write_next();
  }

  void end() {
    open_ = false;
    outbox_.clear();
    bridge_.pages.erase(shared_from_this());
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  WebBridge::Impl& bridge_;
  std::shared_ptr<Bridge> core_;  // receives on the main thread only
  std::deque<std::shared_ptr<const std::string>> outbox_;
  size_t backlog_bytes_ = 0;
  bool writing_ = false;
  bool open_ = false;
};

// Plain HTTP: the page's files, the upgrade to /ipc, uploads, and refusals.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, WebBridge::Impl& bridge) : stream_(std::move(socket)), bridge_(bridge) {}

  void read() {
    parser_.emplace();
    // Only an upload's body is read, and an upload checks its length itself. (Not boost::none: Beast 1.74 then
    // refuses every body with a Content-Length.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    parser_->header_limit(kMaxRequestHeadBytes);
    stream_.expires_after(bridge_.limits.request_timeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](ErrorCode ec, size_t) { self->on_header(ec); });
  }

 private:
  void on_header(ErrorCode ec) {
    if (ec) {
      // A malformed head is answered; a connection closed or timed out has nobody to answer.
      const auto refused = head_refusal(ec);
      if (!refused) return close();
      body_unread_ = true;
      return respond(refusal(static_cast<http::status>(refused->status), version_, refused->text));
    }
    const Request& req = parser_->get();
    version_ = req.version();
    // Files and the socket take no body: one that comes anyway is left unread.
    body_unread_ = !parser_->is_done();
    const BridgeRequest request{
        .method = std::string_view(req.method_string().data(), req.method_string().size()),
        .target = std::string_view(req.target().data(), req.target().size()),
        .host = header(req, http::field::host),
        .origin = header(req, http::field::origin),
        .websocket_upgrade = websocket::is_upgrade(req),
    };
    switch (classify_request(request, bridge_.port, bridge_.token)) {
      case BridgeAccess::socket: {
        if (body_unread_) break;
        stream_.expires_never();
        auto page = std::make_shared<PageSession>(std::move(stream_), bridge_);
        page->accept(parser_->release());
        return;
      }
      case BridgeAccess::file: return respond(file_response(req));
      case BridgeAccess::upload: return start_upload(request.target);
      case BridgeAccess::refused: break;
    }
    respond(plain_response(http::status::forbidden, version_));
  }

  void start_upload(std::string_view target) {
    auto name = query_value(target, "name");
    if (!name) return respond(refusal(http::status::bad_request, version_, "an upload needs a `name` in its query"));
    const auto length = parser_->content_length();
    if (!length) {
      return respond(refusal(http::status::length_required, version_, "an upload needs a Content-Length"));
    }
    if (auto fits = check_upload_size(*name, *length, bridge_.limits.max_upload_bytes); !fits) {
      return respond(refusal(http::status::payload_too_large, version_, fits.error()));
    }
    auto staging = bridge_.uploads.staging_dir();
    if (!staging) return respond(refusal(http::status::internal_server_error, version_, staging.error()));
    auto group = query_value(target, "group");
    if (group && group->empty()) group.reset();
    auto upload = StagingUpload::begin(
        *staging,
        {.name = std::move(*name), .group = std::move(group), .id = query_value(target, "upload"), .size = *length},
        *bridge_.uploads.events);
    if (!upload) return respond(refusal(http::status::internal_server_error, version_, upload.error()));
    upload_.emplace(std::move(*upload));
    body_parser_.emplace(std::move(*parser_));
    piece_.resize(kUploadPieceBytes);
    // Beast reads no more than the buffer's free room at a time, which after a request head is a few hundred
    // bytes: a 40 MB upload would take 80000 reads.
    buffer_.reserve(kUploadPieceBytes);
    read_upload();
  }

  void read_upload() {
    auto& body = body_parser_->get().body();
    body.data = piece_.data();
    body.size = piece_.size();
    // A stalled sender is dropped; a slow but steady one may take as long as it needs. The stream's own timeout
    // would close the socket, so a timer of this session's cuts the read instead, and the sender is told why.
    stream_.expires_never();
    piece_late_ = false;
    piece_timer_.expires_after(bridge_.limits.request_timeout);
    piece_timer_.async_wait([self = shared_from_this()](ErrorCode ec) {
      if (ec) return;
      self->piece_late_ = true;
      ErrorCode ignored;
      self->stream_.socket().cancel(ignored);
    });
    http::async_read(stream_, buffer_, *body_parser_,
                     [self = shared_from_this()](ErrorCode ec, size_t) { self->on_upload_read(ec); });
  }

  void on_upload_read(ErrorCode ec) {
    piece_timer_.cancel();
    // The answer that may follow is bounded as a read is.
    stream_.expires_after(bridge_.limits.request_timeout);
    if (ec == http::error::need_buffer) ec = {};
    if (ec && piece_late_) {
      upload_.reset();
      body_unread_ = true;
      stream_.expires_after(kLingerTimeout);
      const std::string text = "upload stopped: nothing arrived for " + duration_text(bridge_.limits.request_timeout);
      return respond(refusal(http::status::request_timeout, version_, text));
    }
    // The sender went away: the unfinished file goes with the upload.
    if (ec) return close();
    const size_t got = piece_.size() - body_parser_->get().body().size;
    if (auto written = upload_->write(std::span(piece_).first(got)); !written) {
      return respond(refusal(http::status::internal_server_error, version_, written.error()));
    }
    if (!body_parser_->is_done()) return read_upload();
    body_unread_ = false;
    auto staged = upload_->finish();
    if (!staged) return respond(refusal(http::status::internal_server_error, version_, staged.error()));
    const Json answer{{"path", path_text(staged->path)}, {"group", staged->group}};
    Response res = upload_response(http::status::ok, version_, "application/json", answer.dump());
    res.keep_alive(body_parser_->get().keep_alive());
    respond(std::move(res));
  }

  void respond(Response res) {
    if (body_unread_) res.keep_alive(false);
    auto held = std::make_shared<Response>(std::move(res));
    http::async_write(stream_, *held, [self = shared_from_this(), held](ErrorCode ec, size_t) {
      if (ec) return self->close();
      if (self->body_unread_) return self->linger();
      if (!held->keep_alive()) return self->close();
      self->upload_.reset();
      self->body_parser_.reset();
      self->read();
    });
  }

  // A refused request whose body is still coming: closing now, with unread bytes, would reset the connection,
  // and the client could lose the answer before it reads it. So stop sending, and drop what still arrives for
  // a while.
  void linger() {
    upload_.reset();
    ErrorCode ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLingerTimeout);
    piece_.resize(kUploadPieceBytes);
    drain();
  }

  void drain() {
    stream_.async_read_some(asio::buffer(piece_), [self = shared_from_this()](ErrorCode ec, size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void close() {
    upload_.reset();
    ErrorCode ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
  }

  beast::tcp_stream stream_;
  asio::steady_timer piece_timer_{stream_.get_executor()};  // an upload's wait for its next piece
  bool piece_late_ = false;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::optional<http::request_parser<http::buffer_body>> body_parser_;
  std::optional<StagingUpload> upload_;  // removed unfinished when the connection ends early
  std::vector<std::uint8_t> piece_;
  unsigned version_ = 11;
  bool body_unread_ = false;
  WebBridge::Impl& bridge_;
};

std::string error_text(const ErrorCode& ec) {
  return ec.category() == boost::system::system_category() ? os_error_text(ec.value()) : ec.message();
}

}  // namespace

void WebBridge::Impl::accept() {
  acceptor.async_accept([this](ErrorCode ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    if (!ec) {
      // Replies and events are small sends, many a second on one socket: Nagle's algorithm would hold a reply
      // behind the previous send's delayed acknowledgement for about 40 ms. Loopback never refuses the option;
      // were it to, the connection would only be slower.
      ErrorCode ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      std::make_shared<HttpSession>(std::move(socket), *this)->read();
    }
    accept();
  });
}

Result<std::unique_ptr<WebBridge>> WebBridge::listen(std::uint16_t port, MainQueue& main, WebBridgeLimits limits) {
  auto impl = std::make_unique<Impl>(main, limits);
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
  ErrorCode ec;
  impl->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl->acceptor.bind(endpoint, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return fail(fmt::format("cannot listen on 127.0.0.1:{}: {}", port, error_text(ec)));
  impl->port = impl->acceptor.local_endpoint().port();
  return std::unique_ptr<WebBridge>(new WebBridge(std::move(impl)));
}

WebBridge::WebBridge(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebBridge::~WebBridge() {
  impl_->io.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->pages.clear();
}

std::uint16_t WebBridge::port() const { return impl_->port; }

std::string WebBridge::page_url() const { return bridge_page_url(impl_->port, impl_->token); }

void WebBridge::start(MakeBridge make_bridge, UploadTarget uploads) {
  impl_->make_bridge = std::move(make_bridge);
  impl_->uploads = std::move(uploads);
  impl_->accept();
  impl_->signals.async_wait([&main = impl_->main](ErrorCode ec, int) {
    if (!ec) main.stop();
  });
  impl_->thread = std::jthread([&io = impl_->io] { io.run(); });
}

void WebBridge::emit(std::string_view name, Json payload) {
  auto text = std::make_shared<const std::string>(Bridge::event_text(name, payload));
  asio::post(impl_->io, [impl = impl_.get(), text] {
    const auto pages = impl->pages;  // a page may drop out while it is handed the text
    for (const auto& page : pages) page->queue(text);
  });
}

}  // namespace vorlane::doors
