/*
 * Converts the pedal's state to a JSON document and back. Saving writes images as hex text and
 * lists only the slots that exist, then replaces the file. Loading runs each field through small
 * readers that return none on a wrong type, size or range, and one such failure rejects the whole
 * document, so a half-read state never reaches the caller.
 */
#include "core/sim/pedal_store.hpp"

#include <fmt/format.h>

#include <charconv>
#include <fstream>
#include <iterator>

#include "core/json.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::sim {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "pedal.json";
constexpr uint8_t kFormat = 1;

// Two digits per byte with a leading zero (10 becomes "0a"), the fixed width image_from_hex()
// relies on to find byte i at character 2 * i.
std::string hex(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

// The text must be exactly twice the image's size, so a change of that size makes files saved
// before it unreadable.
std::optional<library::Image> image_from_hex(const Json& j) {
  if (!j.is_string()) return std::nullopt;
  const auto& text = j.get_ref<const std::string&>();
  library::Image image{};
  if (text.size() != image.size() * 2) return std::nullopt;
  for (size_t i = 0; i < image.size(); ++i) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    // from_chars stops without an error at the first non-hex character: "1g" yields 1 with `end`
    // one short, which only the second test catches.
    if (ec != std::errc() || end != text.data() + 2 * i + 2) return std::nullopt;
    image[i] = static_cast<uint8_t>(value);
  }
  return image;
}

// A missing key, or an `object` that is no JSON object, yields a shared null, which the readers
// reject like any wrong type. The reference otherwise points into `object`, which must outlive it.
const Json& member(const Json& object, const char* key) {
  static const Json kMissing;
  const auto it = object.find(key);
  return it == object.end() ? kMissing : *it;
}

// The range is checked at full width first, as narrowing would turn 256 into 0.
std::optional<uint8_t> byte_from(const Json& j) {
  if (!j.is_number_unsigned() || j.get<uint64_t>() > 255) return std::nullopt;
  return j.get<uint8_t>();
}

template <size_t N>
std::optional<std::array<uint8_t, N>> bytes_from(const Json& j) {
  if (!j.is_array() || j.size() != N) return std::nullopt;
  std::array<uint8_t, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const auto b = byte_from(j[i]);
    if (!b) return std::nullopt;
    out[i] = *b;
  }
  return out;
}

// The slot number goes with each image, so gaps between slots survive. The fields power_up()
// resets are not written.
Json to_document(const PedalState& state) {
  Json slots = Json::array();
  for (size_t s = 0; s < state.slots.size(); ++s) {
    if (state.slots[s].exists) slots.push_back(Json{{"slot", s}, {"image", hex(state.slots[s].image)}});
  }
  const auto& fw = state.firmware;
  return Json{{"format", kFormat},
              {"firmware", {fw.major, fw.minor, fw.patch}},
              {"edit_buffer", hex(state.edit_buffer)},
              {"current_bank", state.banks.current_bank},
              {"assigns", state.banks.assigns},
              {"globals", state.globals},
              {"slots", slots}};
}

std::optional<PedalState> from_document(const Json& doc) {
  // An empty optional also differs from kFormat, so a missing format is refused like a wrong one.
  if (byte_from(member(doc, "format")) != kFormat) return std::nullopt;
  const auto firmware = bytes_from<3>(member(doc, "firmware"));
  const auto edit_buffer = image_from_hex(member(doc, "edit_buffer"));
  const auto bank = byte_from(member(doc, "current_bank"));
  const auto assigns = bytes_from<9>(member(doc, "assigns"));
  const auto globals = bytes_from<kGlobalCount>(member(doc, "globals"));
  const Json& slots = member(doc, "slots");
  if (!firmware || !edit_buffer || !bank || !assigns || !globals || !slots.is_array()) return std::nullopt;
  PedalState state;
  state.firmware = {(*firmware)[0], (*firmware)[1], (*firmware)[2]};
  state.edit_buffer = *edit_buffer;
  state.banks = {*bank, *assigns};
  state.globals = *globals;
  // Slots not listed stay empty, and if a number appears twice the later entry wins.
  for (const Json& slot : slots) {
    const auto number = byte_from(member(slot, "slot"));
    const auto image = image_from_hex(member(slot, "image"));
    if (!number || *number >= kSlotCount || !image) return std::nullopt;
    state.slots[*number] = {true, *image};
  }
  power_up(state);
  return state;
}

}  // namespace

std::optional<PedalState> load_pedal_state(const fs::path& folder) {
  std::ifstream in(folder / kFileName, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  // Bad JSON gives a discarded value instead of an exception; member() finds nothing in it, so
  // from_document() returns none.
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  return from_document(doc);
}

Status save_pedal_state(const fs::path& folder, const PedalState& state) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(os_error_text(ec));
  const std::string text = to_document(state).dump(1);
  // The span only points into `text`, which therefore has to be a named string that lives through
  // the call.
  return replace_file(folder / kFileName, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace vorlane::sim
