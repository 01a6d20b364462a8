#pragma once
// The requests of the pedal's normal mode, each checked and decoded.

#include <span>

#include "core/json.hpp"
#include "core/link/link.hpp"

namespace vorlane::link {

struct EchoV1Result {
  size_t sent_len = 0;
  size_t chunk_cnt = 0;
  bool matched = false;
};

void to_json(Json& j, const EchoV1Result& r);

inline constexpr size_t kEchoMax = 290;

Result<EchoV1Result> echo(HidState& hid, std::span<const uint8_t> payload);

}  // namespace vorlane::link
