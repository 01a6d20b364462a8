/*
 * Downloads one file into memory through libcurl, within the caller's FetchLimits.
 * fetch_update_file parses and checks the URL, then runs a blocking transfer in which curl calls
 * write_body for arriving bytes and watch_progress to check the time limits. Both work on the same
 * Transfer, which collects the body and notes why a callback ended the download. Afterwards those
 * notes are read before curl's own result code, and the body is returned only for status 200.
 */
#include "core/update/update_fetch.hpp"

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include <fmt/format.h>

#include "core/text.hpp"

namespace vorlane::update {
namespace {

struct FreeUrl {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct FreeEasy {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using UrlHandle = std::unique_ptr<CURLU, FreeUrl>;
using EasyHandle = std::unique_ptr<CURL, FreeEasy>;

#ifdef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
// Governs the first request; redirects have their own https-only setting. This list cannot tie
// http to one host, so parse_allowed_url checks that.
constexpr const char* kProtocols = "http,https";
#else
constexpr const char* kProtocols = "https";
#endif

// Empty when curl cannot give the part. The text is allocated by curl, so it is copied and then
// released with curl_free.
std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string out = text;
  curl_free(text);
  return out;
}

Result<UrlHandle> parse_allowed_url(std::string_view text) {
  const auto refused = [&](std::string_view why) {
    return fail(fmt::format("refused to fetch {}: {}", quoted_form(text), why));
  };
  UrlHandle url(curl_url());
  if (!url) return fail("could not fetch: out of memory");
  // c_str() is read up to the first NUL, so without the test for one, only the text before it
  // would be checked and fetched. With no flags set, curl does not guess a scheme: "example.com/a"
  // is not valid here.
  if (text.find('\0') != std::string_view::npos ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
    return refused("not a valid URL");
  }
  const std::string scheme = url_part(url.get(), CURLUPART_SCHEME);
  if (scheme == "https") return url;
#ifdef VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP
  if (scheme == "http" && url_part(url.get(), CURLUPART_HOST) == "127.0.0.1") return url;
#endif
  return refused("updates are fetched over https only");
}

// One download: the body so far, and what ended it early when the write callback did.
struct Transfer {
  Transfer(CURL* c, const FetchLimits& l, const DownloadProgress& p) : curl(c), limits(l), progress(p) {}

  CURL* curl;
  const FetchLimits& limits;
  const DownloadProgress& progress;
  std::vector<std::uint8_t> body;
  bool started = false;
  bool too_large = false;
  bool out_of_memory = false;
  bool stalled = false;
  bool too_slow = false;
  bool overdue = false;
  curl_off_t received = 0;
  // Must stay declared before last_arrival and window_began, which are initialised from it. The
  // clock runs from construction, so connecting and waiting for the first byte count.
  const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point last_arrival = began;
  // The low-speed window under way: when it began, and what had arrived by then.
  std::chrono::steady_clock::time_point window_began = began;
  curl_off_t window_received = 0;

  void start() {
    started = true;
    // curl gives -1 for a length that was not announced, which becomes an empty total; an
    // announced 0 stays 0.
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    const std::optional<std::uint64_t> total =
        length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt;
    // Comes before the reserve, so that an announced length beyond the limit does not lead to an
    // allocation.
    if (total && *total > limits.max_size) {
      too_large = true;
      return;
    }
    if (total) body.reserve(*total);
    if (progress) progress({DownloadNotice::Kind::start, total, 0});
  }

  // The allocations stay inside: no exception may cross curl's C frames.
  bool take(const char* data, size_t n) {
    try {
      if (!started) start();
      // Checked for each piece, since the server may not have announced a length. A body of
      // exactly max_size passes: with 1000 allowed and 900 held, 100 more bytes fit and 101 do
      // not.
      if (too_large || body.size() + n > limits.max_size) {
        too_large = true;
        return false;
      }
      body.insert(body.end(), data, data + n);
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
      return false;
    }
    if (progress) progress({DownloadNotice::Kind::chunk, std::nullopt, n});
    return true;
  }
};

// Curl's own low-speed limit averages over several seconds, so a burst followed by silence would be seen late;
// this measures the silence itself, the speed over each whole window and the time since the start, and its
// texts tell the three apart. Curl calls it about once a second even while nothing arrives.
int watch_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  // A nonzero return makes curl abort the transfer; the flag set just before tells
  // fetch_update_file why.
  if (now - t.began >= t.limits.deadline) {
    t.overdue = true;
    return 1;
  }
  if (received != t.received) {
    t.received = received;
    t.last_arrival = now;
  } else if (now - t.last_arrival >= t.limits.stall_timeout) {
    t.stalled = true;
    return 1;
  }
  // With the default limits, a window of 30 s needs 30 * 1024 = 30720 bytes. Calls come about a
  // second apart, so a window can run a little over; the requirement is therefore worked out from
  // its measured length. Windows follow one another without overlap.
  if (const auto window = now - t.window_began; window >= t.limits.low_speed_window) {
    const double seconds = std::chrono::duration<double>(window).count();
    if (static_cast<double>(received - t.window_received) < seconds * t.limits.low_speed_bytes_per_s) {
      t.too_slow = true;
      return 1;
    }
    t.window_began = now;
    t.window_received = received;
  }
  return 0;
}

size_t write_body(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  // A count other than n makes curl stop with a write error.
  return static_cast<Transfer*>(user)->take(data, n) ? n : 0;
}

void init_curl_once() {
  // Several workers may arrive here together; call_once lets one initialise curl and makes the
  // others wait until it is done.
  static std::once_flag once;
  std::call_once(once, [] {
    // Fails only when the TLS library cannot start; no download could run at all.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) std::abort();
  });
}

}  // namespace

void to_json(Json& j, const DownloadNotice& notice) {
  if (notice.kind == DownloadNotice::Kind::start) {
    j = Json{{"kind", "start"}, {"total", notice.total ? Json(*notice.total) : Json(nullptr)}};
  } else {
    j = Json{{"kind", "chunk"}, {"length", notice.length}};
  }
}

Status check_update_url(std::string_view url) {
  auto parsed = parse_allowed_url(url);
  if (!parsed) return fail(parsed.error());
  return {};
}

Result<std::vector<std::uint8_t>> fetch_update_file(std::string_view url, const FetchLimits& limits,
                                                    const DownloadProgress& progress) {
  auto parsed = parse_allowed_url(url);
  if (!parsed) return fail(parsed.error());
  init_curl_once();
  EasyHandle curl(curl_easy_init());
  if (!curl) return fail("could not fetch: out of memory");
  const std::string quoted = quoted_form(url);
  Transfer transfer{curl.get(), limits, progress};
  std::array<char, CURL_ERROR_SIZE> error{};
  CURL* c = curl.get();
  // The transfer uses the very handle that was checked, so the URL is not parsed a second time
  // from text. `parsed` has to live until the transfer is over.
  curl_easy_setopt(c, CURLOPT_CURLU, parsed->get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Makes statuses of 400 and above fail with CURLE_HTTP_RETURNED_ERROR, so an error page is not
  // taken for the file.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // called from worker threads
  curl_easy_setopt(c, CURLOPT_USERAGENT, "vorlane-librarian");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count()));
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &watch_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this line watch_progress would not run, and the
  // stall, speed and deadline limits would have no effect.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &write_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error.data());

  const CURLcode code = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t announced = -1;
  curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);

  // When a callback ended the transfer, curl itself reports just a write error or an abort, so the
  // flags are looked at first to give the real reason.
  if (transfer.too_large) {
    return fail(
        fmt::format("refused to fetch {}: it is larger than the {} bytes an update may have", quoted, limits.max_size));
  }
  if (transfer.out_of_memory) return fail(fmt::format("could not fetch {}: out of memory", quoted));
  if (transfer.overdue) {
    return fail(fmt::format("the download of {} did not finish within {}", quoted, duration_text(limits.deadline)));
  }
  if (transfer.stalled) {
    return fail(fmt::format("the update server stopped answering: nothing arrived from {} for {}", quoted,
                            duration_text(limits.stall_timeout)));
  }
  if (transfer.too_slow) {
    return fail(fmt::format("the update server is too slow: less than {} bytes a second arrived from {} for {}",
                            limits.low_speed_bytes_per_s, quoted, duration_text(limits.low_speed_window)));
  }
  switch (code) {
    case CURLE_OK: break;
    case CURLE_HTTP_RETURNED_ERROR:
      return fail(fmt::format("the update server answered {} with HTTP status {}", quoted, status));
    case CURLE_PARTIAL_FILE:
      return fail(fmt::format("the download of {} ended early: {} of {} bytes arrived", quoted, transfer.body.size(),
                              announced));
    // The connect timeout is the only time limit handed to curl itself, so this code is reported
    // as a failure to connect.
    case CURLE_OPERATION_TIMEDOUT:
      return fail(fmt::format("could not connect to {} within {}", quoted, duration_text(limits.connect_timeout)));
    default:
      return fail(fmt::format("could not fetch {}: {}", quoted, error[0] ? error.data() : curl_easy_strerror(code)));
  }
  // curl also counts answers such as 204 as success, and those do not carry the file.
  if (status != 200) return fail(fmt::format("the update server answered {} with HTTP status {}", quoted, status));
  if (!transfer.started) transfer.start();
  return std::move(transfer.body);
}

}  // namespace vorlane::update
