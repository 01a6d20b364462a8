#pragma once
// Typed decoding of command arguments from their JSON object, before any
// command body runs. The texts are the bridge's own argument errors.

#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "core/result.hpp"

namespace vorlane::args {

using Bytes = std::vector<uint8_t>;

// How a JSON value is named in an error: "300", "a string", "null".
std::string describe(const Json& value);

Result<uint64_t> unsigned_in_range(const Json& value, uint64_t max);

// One trait per argument type: decode(value) gives the value or what was wrong.
template <class T>
struct Decoder;

template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) struct Decoder<T> {
  static Result<T> decode(const Json& v) {
    auto n = unsigned_in_range(v, std::numeric_limits<T>::max());
    if (!n) return fail(n.error());
    return static_cast<T>(*n);
  }
};

template <>
struct Decoder<bool> {
  static Result<bool> decode(const Json& v) {
    if (!v.is_boolean()) return fail("expected true or false, got " + describe(v));
    return v.get<bool>();
  }
};

template <>
struct Decoder<std::string> {
  static Result<std::string> decode(const Json& v) {
    if (!v.is_string()) return fail("expected a string, got " + describe(v));
    return v.get<std::string>();
  }
};

template <>
struct Decoder<Bytes> {
  static Result<Bytes> decode(const Json& v) {
    if (!v.is_array()) return fail("expected an array of bytes (numbers from 0 to 255), got " + describe(v));
    Bytes out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      auto b = unsigned_in_range(v[i], 255);
      if (!b) return fail(fmt::format("element {}: {}", i, b.error()));
      out.push_back(static_cast<uint8_t>(*b));
    }
    return out;
  }
};

template <class T>
struct Decoder<std::vector<T>> {
  static Result<std::vector<T>> decode(const Json& v) {
    if (!v.is_array()) return fail("expected an array, got " + describe(v));
    std::vector<T> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      auto item = Decoder<T>::decode(v[i]);
      if (!item) return fail(fmt::format("element {}: {}", i, item.error()));
      out.push_back(std::move(*item));
    }
    return out;
  }
};

// A required key of an object argument (records such as ParamValue).
template <class T>
Result<T> field(const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end()) return fail(fmt::format("missing key `{}`", key));
  auto value = Decoder<T>::decode(*it);
  if (!value) return fail(fmt::format("key `{}`: {}", key, value.error()));
  return value;
}

// One named argument of a command. Optional types may be missing or null.
template <class T>
struct Arg {
  const char* key;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// `kind` names what takes the argument in the error texts: a command, or a shell operation.
template <class T>
Result<T> take(const Json& args, const char* key, std::string_view command, std::string_view kind = "command") {
  auto it = args.find(key);
  if constexpr (IsOptional<T>::value) {
    if (it == args.end() || it->is_null()) return T{};
    auto value = Decoder<typename T::value_type>::decode(*it);
    if (!value) {
      return fail(fmt::format("invalid argument `{}` of {} `{}`: {}", key, kind, command, value.error()));
    }
    return T{std::move(*value)};
  } else {
    if (it == args.end()) return fail(fmt::format("missing argument `{}` of {} `{}`", key, kind, command));
    auto value = Decoder<T>::decode(*it);
    if (!value) return fail(fmt::format("invalid argument `{}` of {} `{}`: {}", key, kind, command, value.error()));
    return value;
  }
}

}  // namespace vorlane::args
