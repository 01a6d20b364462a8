#include "core/number_overflow.hpp"

#include <fmt/format.h>

#include <vector>

namespace vorlane {

namespace {

// nlohmann's code for a number it cannot hold.
constexpr int kNumberOverflow = 406;
// Deeper than any message: the reader stops there rather than keep a key per level.
constexpr std::size_t kMaxDepth = 64;

// Follows the reader to the number it refuses, keeping the keys that lead there and the message's id.
class OverflowFinder {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;

  bool null() { return scalar(nullptr); }
  bool boolean(bool value) { return scalar(value); }
  bool number_integer(Number value) { return scalar(value); }
  bool number_unsigned(Unsigned value) { return scalar(value); }
  bool number_float(Float value, const std::string&) { return scalar(value); }
  bool string(std::string& value) { return scalar(value); }
  bool binary(Json::binary_t&) { return scalar(nullptr); }
  bool start_object(std::size_t) { return enter(); }
  bool start_array(std::size_t) { return enter(); }
  bool end_object() { return leave(); }
  bool end_array() { return leave(); }
  bool key(std::string& key) {
    keys_.back() = key;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    if (error.id == kNumberOverflow) found_ = keys_;
    return false;
  }

  std::optional<NumberOverflow> result() const {
    if (!found_) return std::nullopt;
    const std::vector<std::string>& at = *found_;
    // The keys of the message object, then of its arguments object.
    if (at.size() >= 2 && at[0] == "args") {
      return NumberOverflow{id_, fmt::format("invalid argument `{}`: number out of range", at[1])};
    }
    return NumberOverflow{id_, "malformed message: number out of range"};
  }

 private:
  bool enter() {
    if (keys_.size() == kMaxDepth) return false;
    keys_.emplace_back();
    return true;
  }
  bool leave() {
    keys_.pop_back();
    return true;
  }
  bool scalar(const Json& value) {
    if (keys_.size() == 1 && keys_[0] == "id" && (value.is_number() || value.is_string())) id_ = value;
    return true;
  }

  std::vector<std::string> keys_;  // one per open object or array: the key being read (empty in an array)
  Json id_ = nullptr;
  std::optional<std::vector<std::string>> found_;
};

}  // namespace

std::optional<NumberOverflow> find_number_overflow(std::string_view text) {
  OverflowFinder finder;
  Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, true, false);
  return finder.result();
}

}  // namespace vorlane
