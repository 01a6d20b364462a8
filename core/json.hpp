#pragma once
// Ordered JSON: record keys keep the order in which the encoders write them.

#include <nlohmann/json.hpp>

namespace vorlane {

using Json = nlohmann::ordered_json;

}  // namespace vorlane
