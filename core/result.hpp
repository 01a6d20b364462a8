#pragma once
// Errors are values: the error string is the exact text the user sees.

#include <expected>
#include <string>

namespace vorlane {

template <class T>
using Result = std::expected<T, std::string>;

using Status = Result<void>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace vorlane
