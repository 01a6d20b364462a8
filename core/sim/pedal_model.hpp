#pragma once
// The pedal's side of the protocol: what it answers to each request.

#include <vector>

#include "core/link/codec.hpp"

namespace vorlane::sim {

class PedalModel {
 public:
  // The messages the pedal sends in answer to one request (usually one response).
  std::vector<link::Message> handle(const link::Message& request);
};

}  // namespace vorlane::sim
