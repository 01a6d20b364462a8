/*
 * Checks integer arguments for the decoders and words the rejected value for the error text.
 */
#include "core/args.hpp"

namespace vorlane::args {

// Strings, arrays and objects are named by kind only, which keeps their contents out of error
// texts; integers reach the default case and are printed.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return fmt::format("{}", value.get<double>());
    case Json::value_t::binary: return "binary data";
    default: return value.dump();
  }
}

Result<uint64_t> unsigned_in_range(const Json& value, uint64_t max) {
  // Parsed non-negative numbers are unsigned; built ones may be signed.
  const bool whole = value.is_number_unsigned() || (value.is_number_integer() && value.get<int64_t>() >= 0);
  // Without the sign test, -1 would convert to 18446744073709551615 and pass for the largest max.
  if (whole && value.get<uint64_t>() <= max) return value.get<uint64_t>();
  return fail(fmt::format("expected an integer from 0 to {}, got {}", max, describe(value)));
}

}  // namespace vorlane::args
