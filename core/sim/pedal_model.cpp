#include "core/sim/pedal_model.hpp"

namespace vorlane::sim {

namespace {

link::Message response(const link::Message& request, link::Bytes payload) {
  return {static_cast<uint8_t>(request.type | link::type::kResponseBit), request.seq, std::move(payload)};
}

}  // namespace

std::vector<link::Message> PedalModel::handle(const link::Message& request) {
  if (request.type == 0 || request.type > 0x3F) return {};  // not a request: the pedal ignores it
  switch (request.type) {
    case link::type::kEcho:
      // The pedal does not know the payload's length: it sends back every chunk it got.
      return {response(request, request.payload)};
    default:
      return {response(request, {link::status::kUnsupported})};
  }
}

}  // namespace vorlane::sim
