#include "core/link/device_commands.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorlane::link {

namespace {

using namespace std::chrono_literals;

}  // namespace

void to_json(Json& j, const EchoV1Result& r) {
  j = Json{{"sent_len", r.sent_len}, {"chunk_cnt", r.chunk_cnt}, {"matched", r.matched}};
}

Result<EchoV1Result> echo(HidState& hid, std::span<const uint8_t> payload) {
  if (payload.size() > kEchoMax) return fail(fmt::format("echo payload too long (max {} bytes)", kEchoMax));
  auto response = hid.request(type::kEcho, payload, 500ms);
  if (!response) return fail(response.error());
  // The answer is the payload zero-padded to whole chunks; a longer payload is cut to the answer's length.
  const auto sent = payload.first(std::min(payload.size(), response->size()));
  const bool matched = std::equal(sent.begin(), sent.end(), response->begin()) &&
                       std::all_of(response->begin() + sent.size(), response->end(), [](uint8_t b) { return b == 0; });
  return EchoV1Result{payload.size(), response->size() / kChunkPayload, matched};
}

}  // namespace vorlane::link
