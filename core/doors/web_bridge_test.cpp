#include "core/doors/web_bridge.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <chrono>
#include <set>
#include <thread>

#include "core/doors/beast.hpp"
#include "core/doors/web_access.hpp"
#include "core/testing/recording_sink.hpp"
#include "core/testing/test_folder.hpp"

namespace vorlane::doors {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace fs = std::filesystem;
using asio::ip::tcp;
using vorlane::testing::names_in;
using vorlane::testing::read_text;
using vorlane::testing::RecordingSink;
using vorlane::testing::TestFolder;

// The bridge with its main thread, its pages answering "app.version" only, and uploads into a test folder.
class Served {
 public:
  // Port 0 lets the system pick a free port, so fixtures can run side by side; clients must ask
  // port() for the real one.
  explicit Served(WebBridgeLimits limits = {}) {
    auto listening = WebBridge::listen(0, main_, limits);
    if (!listening) {
      ADD_FAILURE() << listening.error();
      return;
    }
    bridge_ = std::move(*listening);
    bridge_->start(
        [this](Bridge::Send send) {
          // Each connection gets its own Bridge, while all of them share the one dispatcher_.
          auto page = std::make_unique<Bridge>(dispatcher_, std::move(send));
          page->add_op("app.version", [](const Json&) -> Result<Json> { return "0.0.0-test"; });
          return page;
        },
        {.staging_dir = [this]() -> Result<fs::path> { return staging(); }, .events = &progress_});
    main_thread_ = std::jthread([this] { main_.run(); });
  }
  // The order matters. The main thread is stopped and joined first, because a message it is
  // handling may still send a reply, which posts to the io_context that the bridge owns. Only then
  // is the bridge destroyed, which joins the network thread while the folder and sinks it uses
  // still exist.
  ~Served() {
    main_.stop();
    main_thread_.join();
    bridge_.reset();
  }

  WebBridge& bridge() { return *bridge_; }
  std::uint16_t port() const { return bridge_->port(); }
  std::string token() const {
    const std::string url = bridge_->page_url();
    // The 6 is the length of "token=". Everything after it is taken, so the token has to come last
    // in the page URL.
    return url.substr(url.find("token=") + 6);
  }
  fs::path staging() const { return folder_.path() / "staging"; }
  RecordingSink& progress() { return progress_; }

 private:
  // Members are destroyed in reverse order, so what others refer to comes first: the dispatcher is
  // built from hid_ and events_, and the bridge keeps a reference to main_.
  TestFolder folder_;
  RecordingSink events_;
  RecordingSink progress_;
  // The factory always fails, so no test depends on the devices of the machine it runs on.
  link::HidState hid_{[]() -> Result<std::unique_ptr<link::HidLibrary>> { return fail("no devices here"); }, events_};
  Dispatcher dispatcher_{commands::Context{hid_, events_, {}}};
  MainQueue main_;
  std::unique_ptr<WebBridge> bridge_;
  std::jthread main_thread_;
};

// A page's WebSocket, as a browser opens it from the page.
class PageClient {
 public:
  explicit PageClient(const Served& served) {
    ws_.next_layer().connect({asio::ip::address_v4::loopback(), served.port()});
    // The decorator edits the upgrade request, so it must be set before handshake() sends it. A
    // refused upgrade makes handshake() throw, which fails the test.
    ws_.set_option(websocket::stream_base::decorator(
        [port = served.port()](websocket::request_type& req) { req.set(http::field::origin, bridge_origin(port)); }));
    ws_.handshake(bridge_host(served.port()), "/ipc?token=" + served.token());
  }

  std::uint16_t local_port() const { return ws_.next_layer().local_endpoint().port(); }

  // The next message; none once the bridge has closed the connection.
  std::optional<Json> next() {
    // A new buffer for each call loses nothing: read() stops at the end of one message, and the
    // stream keeps any bytes that follow.
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return std::nullopt;
    return Json::parse(beast::buffers_to_string(buffer.data()));
  }

  // Sends a message and gives the reply to it, passing over events.
  std::optional<Json> call(const Json& message) {
    // Events read while waiting for the reply are discarded, so a later event() cannot find them.
    ws_.write(asio::buffer(message.dump()));
    while (auto got = next()) {
      if (got->contains("id") && (*got)["id"] == message["id"]) return got;
    }
    return std::nullopt;
  }

  // The payload of the next event named `name`, passing over others.
  std::optional<Json> event(std::string_view name) {
    while (auto got = next()) {
      if (got->contains("event") && (*got)["event"] == name) return (*got)["payload"];
    }
    return std::nullopt;
  }

 private:
  // Never run: every call on the socket is a blocking one. It is declared before ws_, which needs
  // it.
  asio::io_context io_;
  websocket::stream<tcp::socket> ws_{io_};
};

// Every file and folder under `folder`, hidden ones too; none when it is missing. The bridge
// may remove a file while this walks, so names are made relative without touching the disk.
std::set<std::string> everything_under(const fs::path& folder) {
  std::set<std::string> found;
  std::error_code ec;
  // A missing folder or an error midway ends the walk without throwing, and the names found so far
  // are returned.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    found.insert(it->path().lexically_relative(folder).string());
  }
  return found;
}

// Waits for a condition the bridge's thread brings about, failing after 10 s.
template <class Condition>
bool eventually(Condition condition) {
  // The condition is tested before the deadline, so one that already holds returns at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The bridge's own end of a connection, found among this process's descriptors by its two ports; -1 when none.
int accepted_socket(std::uint16_t bridge_port, std::uint16_t client_port) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    const int fd = std::stoi(entry.path().filename().string());
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET) continue;
    size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) continue;
    if (ntohs(local.sin_port) == bridge_port && ntohs(peer.sin_port) == client_port) return fd;
  }
  return -1;
}

// Whether the socket sends small writes at once (TCP_NODELAY); none when it cannot be asked.
std::optional<bool> sends_at_once(int fd) {
  int on = 0;
  socklen_t size = sizeof on;
  if (getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, &size) != 0) return std::nullopt;
  return on != 0;
}

// The i / 251 term stops the bytes from repeating every 256: byte 0 is 0, but byte 256 is 0 + 1 =
// 1. The whole pattern repeats after 251 * 256 = 64256 bytes, which does not divide the bridge's
// 262144-byte piece, so the second piece starts with 20 rather than 0. A piece lost, doubled or
// swapped therefore shows up in a comparison.
std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) % 256);
  return bytes;
}

// Designated initializers must follow the order of these fields, so moving one breaks the tests
// that name them. With no origin set, no Origin header is sent.
struct UploadHead {
  std::string method = "POST";
  std::string query;  // after the token
  std::optional<std::string> origin = std::nullopt;
  std::string framing;                             // Content-Length or Transfer-Encoding
  std::optional<std::string> host = std::nullopt;  // none: the bridge's own
  bool with_token = true;
};

// The head of an upload request as the page sends it, with its pieces chosen.
std::string upload_head(const Served& served, const UploadHead& head) {
  // Without a token the query starts with a dummy pair, as in "/upload?x=&name=a.wav", so only the
  // token is missing.
  std::string text = head.method + " /upload?" + (head.with_token ? "token=" + served.token() : "x=") + "&" +
                     head.query + " HTTP/1.1\r\nHost: " + head.host.value_or(bridge_host(served.port())) + "\r\n";
  if (head.origin) text += "Origin: " + *head.origin + "\r\n";
  text += head.framing + "\r\n\r\n";
  return text;
}

std::string length_of(size_t size) { return "Content-Length: " + std::to_string(size); }

// A status of 0 means that no complete answer could be read, for example after a reset.
struct HttpAnswer {
  unsigned status = 0;
  std::string type;
  std::string body;
  bool allows_cors = false;
};

// One HTTP exchange on a connection of its own: writes everything given, then reads the answer.
class HttpClient {
 public:
  explicit HttpClient(const Served& served) { socket_.connect({asio::ip::address_v4::loopback(), served.port()}); }

  // Blocks until every byte is handed to the system, so a large body gets through only if the
  // bridge keeps reading.
  void send(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes)); }

  HttpAnswer answer() {
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    boost::system::error_code ec;
    http::read(socket_, buffer, res, ec);
    if (ec) return {};
    return {res.result_int(), std::string(res[http::field::content_type]), res.body(),
            res.find(http::field::access_control_allow_origin) != res.end()};
  }

  void close() { socket_.close(); }
  std::uint16_t local_port() const { return socket_.local_endpoint().port(); }

 private:
  asio::io_context io_;
  tcp::socket socket_{io_};
};

HttpAnswer round_trip(const Served& served, const std::string& bytes) {
  HttpClient client(served);
  client.send(bytes);
  return client.answer();
}

// The reply is compared whole, so an extra field in it fails a test as well.
const Json kVersionCall = {{"id", 1}, {"op", "app.version"}, {"args", Json::object()}};
const Json kVersionReply = {{"id", 1}, {"ok", "0.0.0-test"}};

// A reply must not wait behind the delayed acknowledgement of the event sent before it.
TEST(WebBridge, AcceptedSocketsSendSmallWritesAtOnce) {
  Served served;
  PageClient page(served);
  ASSERT_EQ(page.call(kVersionCall), kVersionReply);
  const int page_end = accepted_socket(served.port(), page.local_port());
  ASSERT_NE(page_end, -1);
  EXPECT_EQ(sends_at_once(page_end), true) << "the WebSocket";

  HttpClient files(served);
  files.send("GET /index.html HTTP/1.1\r\nHost: " + bridge_host(served.port()) + "\r\n\r\n");
  ASSERT_EQ(files.answer().status, 200u);  // and the connection kept open: it asked for no close
  const int files_end = accepted_socket(served.port(), files.local_port());
  ASSERT_NE(files_end, -1);
  EXPECT_EQ(sends_at_once(files_end), true) << "plain HTTP";
}

TEST(WebBridge, APageThatStopsReadingIsDroppedAndTheOthersAreServed) {
  Served served({.max_backlog_bytes = 16 * 1024});
  PageClient stalled(served);
  ASSERT_EQ(stalled.call(kVersionCall), kVersionReply);  // its socket is open on the bridge's side too

  // More than the socket buffers between them hold (4 MiB is Linux's usual most for sending), in a burst: the
  // page reads none of it.
  constexpr int kEvents = 4000;
  // 4000 events of over 2000 bytes make more than 8 MB. Once the socket buffers are full, nine
  // unsent events at the latest (over 18000 bytes) pass the 16384-byte limit.
  const std::string filler(2000, 'x');
  for (int n = 0; n < kEvents; ++n) served.bridge().emit("test://filler", Json{{"n", n}, {"filler", filler}});
  served.bridge().emit("test://end", nullptr);

  // What reached it before the drop, then the end of the connection instead of the last event.
  int received = 0;
  while (auto message = stalled.next()) {
    ASSERT_NE((*message)["event"], "test://end") << "the page was never dropped";
    ++received;
  }
  EXPECT_LT(received, kEvents);

  PageClient fresh(served);
  // The reply also proves that the bridge has added this page to its set; an event emitted before
  // that would miss it.
  EXPECT_EQ(fresh.call(kVersionCall), kVersionReply);
  served.bridge().emit("test://after", Json{{"n", 1}});
  EXPECT_EQ(fresh.event("test://after"), (Json{{"n", 1}}));
}

TEST(WebBridge, UploadsStreamIntoTheStagingFolderInGroups) {
  Served served;
  const std::string origin = bridge_origin(served.port());
  // 3145851 bytes are 12 full pieces of 262144 and a last one of 123, so the partial final piece
  // is covered too.
  const std::string take = pattern(3 * 1024 * 1024 + 123);
  const HttpAnswer first = round_trip(served, upload_head(served, {.query = "name=take+one.wav&upload=u1",
                                                                   .origin = origin,
                                                                   .framing = length_of(take.size())}) +
                                                  take);
  ASSERT_EQ(first.status, 200u) << first.body;
  EXPECT_EQ(first.type, "application/json");
  const Json staged = Json::parse(first.body);
  const std::string group = staged["group"];
  EXPECT_EQ(staged["path"], (served.staging() / group / "take one.wav").string());
  EXPECT_EQ(read_text(served.staging() / group / "take one.wav"), take);

  // The bridge answers only after the upload's finish() has returned, so the progress can be read
  // here without waiting.
  const auto progress = served.progress().events();
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front().payload,
            (Json{{"upload", "u1"}, {"name", "take one.wav"}, {"done", 0}, {"total", take.size()}}));
  EXPECT_EQ(progress.back().payload["done"], take.size());

  // The rest of the drop joins its group; an empty file and a taken name too.
  const HttpAnswer sidecar = round_trip(
      served,
      upload_head(served, {.query = "name=take%20one.wav&group=" + group, .origin = origin, .framing = length_of(0)}));
  ASSERT_EQ(sidecar.status, 200u) << sidecar.body;
  // The number goes before the extension, and the first file keeps its name.
  EXPECT_EQ(Json::parse(sidecar.body),
            (Json{{"path", (served.staging() / group / "take one (1).wav").string()}, {"group", group}}));
  // The exact set also shows that no pending file stays behind after either upload.
  EXPECT_EQ(everything_under(served.staging()),
            (std::set<std::string>{group, group + "/take one.wav", group + "/take one (1).wav"}));
}

TEST(WebBridge, RefusesUploadsOutsideTheGuardAndPastTheCap) {
  Served served({.max_upload_bytes = 1024 * 1024});
  const std::string bad_length = "malformed request: bad Content-Length (not one decimal number, or beside chunked)";
  const std::string origin = bridge_origin(served.port());
  const std::string body = pattern(3 * 1024 * 1024);  // sent whole: the answer must reach a sender that goes on
  const std::string length = length_of(body.size());
  const struct {
    const char* what;
    UploadHead head;
    unsigned status;
    std::string text;
  } cases[] = {
      {"no token", {.query = "name=a.wav", .origin = origin, .framing = length, .with_token = false}, 403, ""},
      {"a foreign Origin", {.query = "name=a.wav", .origin = "http://evil.example", .framing = length}, 403, ""},
      {"no Origin", {.query = "name=a.wav", .framing = length}, 403, ""},
      {"a rebound Host",
       {.query = "name=a.wav",
        .origin = origin,
        .framing = length,
        .host = "evil.example:" + std::to_string(served.port())},
       403,
       ""},
      {"PUT", {.method = "PUT", .query = "name=a.wav", .origin = origin, .framing = length}, 403, ""},
      {"a CORS preflight",
       {.method = "OPTIONS", .query = "name=a.wav", .origin = "http://evil.example", .framing = length},
       403,
       ""},
      {"past the cap",
       {.query = "name=big.wav", .origin = origin, .framing = length},
       413,
       "\"big.wav\" is too large to upload (3145728 bytes, at most 1048576)"},
      {"no name",
       {.query = "group=", .origin = origin, .framing = length},
       400,
       "an upload needs a `name` in its query"},
      // Heads the reader refuses are answered before the connection closes.
      {"a negative length",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: -1"},
       400,
       bad_length},
      {"a length in letters",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: abc"},
       400,
       bad_length},
      {"a length past 64 bits",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: 18446744073709551616"},
       400,
       bad_length},
      {"a length in hex",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: 0x10"},
       400,
       bad_length},
      {"two lengths",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: 1\r\nContent-Length: 2"},
       400,
       bad_length},
      {"chunked, then a length",
       {.query = "name=a.wav", .origin = origin, .framing = "Transfer-Encoding: chunked\r\nContent-Length: 1"},
       400,
       bad_length},
      {"a length, then chunked",
       {.query = "name=a.wav", .origin = origin, .framing = "Content-Length: 1\r\nTransfer-Encoding: chunked"},
       400,
       "malformed request: bad Transfer-Encoding (given twice, or beside a Content-Length)"},
      {"a head past its limit",
       {.query = "name=" + std::string(9000, 'a') + ".wav", .origin = origin, .framing = length_of(1)},
       431,
       "request head too large (at most 8192 bytes)"},
      {"an unknown group",
       {.query = "name=a.wav&group=0123456789abcdef0123456789abcdef", .origin = origin, .framing = length_of(1)},
       500,
       "unknown upload group \"0123456789abcdef0123456789abcdef\""},
  };
  for (const auto& c : cases) {
    const HttpAnswer answer = round_trip(served, upload_head(served, c.head) + (c.head.framing == length ? body : "x"));
    EXPECT_EQ(answer.status, c.status) << c.what;
    EXPECT_EQ(answer.body, c.text) << c.what;
    EXPECT_FALSE(answer.allows_cors) << c.what;
  }
  const HttpAnswer chunked = round_trip(
      served, upload_head(served, {.query = "name=a.wav", .origin = origin, .framing = "Transfer-Encoding: chunked"}) +
                  "3\r\nabc\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.status, 411u);
  EXPECT_EQ(chunked.body, "an upload needs a Content-Length");
  EXPECT_EQ(everything_under(served.staging()), std::set<std::string>{});
  EXPECT_EQ(served.progress().count("upload://progress"), 0u);
}

TEST(WebBridge, AnUploadCutShortLeavesNoFile) {
  Served served;
  HttpClient client(served);
  client.send(upload_head(
      served, {.query = "name=a.wav", .origin = bridge_origin(served.port()), .framing = length_of(1 << 20)}));
  client.send(pattern(100 * 1024));
  // Makes sure the upload has begun; otherwise the empty folder at the end would prove nothing.
  ASSERT_TRUE(served.progress().take("upload://progress"));
  ASSERT_EQ(everything_under(served.staging()).size(), 2u);  // its group and the pending file
  client.close();
  // The bridge notices the closed connection on its own thread, so the removal has to be waited
  // for. The group folder must go as well as the file.
  EXPECT_TRUE(eventually([&] { return everything_under(served.staging()).empty(); }));
}

// A sender that stops part-way is told so, and what it sent is not kept.
TEST(WebBridge, AnUploadThatStallsIsAnswered408AndLeavesNoFile) {
  Served served({.request_timeout = std::chrono::milliseconds(300)});
  HttpClient client(served);
  client.send(upload_head(
      served, {.query = "name=a.wav", .origin = bridge_origin(served.port()), .framing = length_of(1 << 20)}));
  client.send(pattern(100 * 1024));
  const HttpAnswer answer = client.answer();
  EXPECT_EQ(answer.status, 408u);
  EXPECT_EQ(answer.body, "upload stopped: nothing arrived for 300ms");
  EXPECT_TRUE(eventually([&] { return everything_under(served.staging()).empty(); }));
}

TEST(WebBridge, PagesAreAnsweredWhileAnUploadIsUnderWay) {
  Served served;
  PageClient page(served);
  const std::string take = pattern(2 * 1024 * 1024);
  HttpClient client(served);
  client.send(upload_head(
      served, {.query = "name=a.wav", .origin = bridge_origin(served.port()), .framing = length_of(take.size())}));
  client.send(std::string_view(take).substr(0, take.size() / 2));
  ASSERT_TRUE(served.progress().take("upload://progress"));
  // The upload now waits for its second half on the same network thread that serves this page, so
  // a blocking read there would hang this call.
  EXPECT_EQ(page.call(kVersionCall), kVersionReply);
  client.send(std::string_view(take).substr(take.size() / 2));
  EXPECT_EQ(client.answer().status, 200u);
}

}  // namespace
}  // namespace vorlane::doors
