/*
 * Answers the two history requests from the journal and the image folder, both located through
 * history_folder, and shapes the results as JSON. Listing walks the journal from its end and looks
 * up the image each entry kept from before the change, for its name and colour; an image that
 * cannot be used only leaves those two empty. Reading a single image by its hash fails with an
 * error instead.
 */
#include "core/history/history_commands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "core/history/history_store.hpp"
#include "core/history/image_store.hpp"
#include "core/text.hpp"

namespace vorlane::history {

namespace {

bool is_target(std::string_view t) {
  if (t.starts_with("file:")) return t.size() > 5;
  if (!t.starts_with("slot:")) return false;
  const std::string_view digits = t.substr(5);
  unsigned slot = 0;
  // With no digits ec is set, and "slot:7x" leaves end at the x, short of the text's end. "slot:0"
  // passes as a single digit; "slot:256" is out of range.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), slot);
  // "slot:7" only, as the journal writes it: no sign, no leading zero.
  return ec == std::errc() && end == digits.data() + digits.size() && slot <= 255 &&
         (digits.size() == 1 || digits.front() != '0');
}

// An empty value is written as null, so its key is still present.
Json optional_json(const auto& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace

void to_json(Json& j, const HistoryEntry& e) {
  j = Json::object();
  j["at_ms"] = e.entry.at_ms;
  j["target"] = e.entry.target;
  j["cause"] = e.entry.cause;
  j["op"] = e.entry.op;
  j["before"] = optional_json(e.entry.before);
  j["after"] = optional_json(e.entry.after);
  j["name"] = optional_json(e.name);
  j["color"] = optional_json(e.color);
}

void to_json(Json& j, const KeptImage& image) {
  j = Json::object();
  j["vps"] = image.vps;
}

Result<std::vector<HistoryEntry>> history_list(const Result<std::filesystem::path>& app_data_dir,
                                               const std::optional<std::string>& target) {
  if (target && !is_target(*target)) return fail("bad history target: " + quoted_form(*target));
  const auto folder = history_folder(app_data_dir);
  if (!folder) return fail(folder.error());
  auto journal = read_journal(folder->journal());
  if (!journal) return fail("cannot read the history: " + journal.error());

  // Many entries keep the same image (a slot restored back and forth): each is read and checked once.
  std::unordered_map<std::string, std::optional<library::Image>> images;
  // A failed lookup stays in the map as an empty optional, so it is not tried again. The returned
  // reference outlasts later insertions, since unordered_map does not move its elements when it
  // grows.
  const auto image_of = [&](const std::string& hash) -> const std::optional<library::Image>& {
    auto [it, added] = images.try_emplace(hash);
    // A hash is a file name only once it is one: the journal is a file on disk like any other.
    if (added && is_image_hash(hash)) {
      const auto bytes = load_image(folder->images(), hash);
      if (bytes && bytes->size() == library::kImageSize) {
        it->second.emplace();
        std::ranges::copy(*bytes, it->second->begin());
      }
    }
    return it->second;
  };
  std::vector<HistoryEntry> listed;
  for (auto it = journal->rbegin(); it != journal->rend(); ++it) {
    if (target && it->target != *target) continue;
    // This moves the entry out of the journal, so the target is compared before it and the hash is
    // read from e.entry after it.
    HistoryEntry e{std::move(*it), std::nullopt, std::nullopt};
    if (e.entry.before) {
      if (const auto& image = image_of(*e.entry.before)) {
        e.name = library::image_name(*image);
        e.color = library::image_color(*image);
      }
    }
    listed.push_back(std::move(e));
  }
  return listed;
}

Result<KeptImage> history_read(const Result<std::filesystem::path>& app_data_dir, std::string_view hash) {
  if (!is_image_hash(hash)) return fail("bad restore point hash: " + quoted_form(hash));
  const auto folder = history_folder(app_data_dir);
  if (!folder) return fail(folder.error());
  const auto bytes = load_image(folder->images(), hash);
  if (!bytes) return fail(bytes.error());
  // The copy below fills an array of fixed size, so any other length must be refused first.
  if (bytes->size() != library::kImageSize) {
    return fail(fmt::format("restore point image {} is not a preset image ({} bytes)", hash, bytes->size()));
  }
  KeptImage kept;
  std::ranges::copy(*bytes, kept.vps.begin());
  return kept;
}

}  // namespace vorlane::history
