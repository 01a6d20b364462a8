#pragma once
// Downloads of the update manifest and packages: https only, bounded in time and size, with progress notices.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::update {

// What keeps a dead or crawling server from holding a worker, and the shutdown that waits for it, for ever.
struct FetchLimits {
  std::chrono::milliseconds connect_timeout{10000};
  std::chrono::seconds stall_timeout{30};  // a server that sends nothing for this long has stopped answering
  // Fewer bytes than this a second, over a whole low_speed_window, is too slow to wait for: a server sending a
  // byte every 29 s never stalls.
  std::uint64_t low_speed_bytes_per_s = 1024;
  std::chrono::milliseconds low_speed_window{30000};
  std::chrono::milliseconds deadline{std::chrono::minutes(30)};  // the whole fetch, connecting included
  std::uint64_t max_size = 0;
};

struct DownloadNotice {
  enum class Kind { start, chunk };
  Kind kind = Kind::start;
  std::optional<std::uint64_t> total;  // start: the length the server announced, when it did
  std::uint64_t length = 0;            // chunk: the bytes that just arrived
};

// {"kind":"start","total":N or null} or {"kind":"chunk","length":N}: the payload of "update://progress".
void to_json(Json& j, const DownloadNotice& notice);

using DownloadProgress = std::function<void(const DownloadNotice&)>;

// Only https URLs are fetched. Builds made with VORLANE_UPDATE_ALLOW_LOOPBACK_HTTP (the test build) also take
// plain http to 127.0.0.1, where their tests serve updates.
Status check_update_url(std::string_view url);

// The body of a 200 answer at `url`, after check_update_url. Redirects are followed to https URLs only. One start
// notice goes out before the first chunk notice (or at the end, for an empty body). `progress` may be empty.
Result<std::vector<std::uint8_t>> fetch_update_file(std::string_view url, const FetchLimits& limits,
                                                    const DownloadProgress& progress);

}  // namespace vorlane::update
