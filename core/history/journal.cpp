/*
 * Turns restore points into JSON lines and back, and appends them to a file durably. Reading
 * splits the text at newlines and gives each line first to a strict reader of the writer's own
 * layout, then to the JSON parser, dropping what neither accepts. Appending looks at the file's
 * last byte, writes one line at the end and syncs it before it reports success. The strict reader
 * depends on the exact key order and spacing that journal_line produces, so a change to one needs
 * the same change in the other.
 */
#include "core/history/journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "core/file_bytes.hpp"
#include "core/json.hpp"
#include "core/text.hpp"
#include "core/unique_fd.hpp"
#include "core/user_file.hpp"

namespace vorlane::history {

namespace {

// The journal stays far below this: pruning holds the whole store to its cap.
constexpr std::uint64_t kJournalReadLimit = std::uint64_t{4} << 30;

Json hash_json(const std::optional<std::string>& hash) { return hash ? Json(*hash) : Json(nullptr); }

// Two levels of optional keep two cases apart: the outer one is empty when the key is missing or
// of a wrong type, which spoils the line, and the inner one is empty for a JSON null, which is a
// valid "no image".
std::optional<std::optional<std::string>> hash_field(const Json& line, const char* key) {
  const auto it = line.find(key);
  if (it == line.end()) return std::nullopt;
  if (it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return std::nullopt;
  return std::optional<std::string>(it->get<std::string>());
}

std::optional<JournalEntry> parse_json_line(std::string_view line) {
  // With exceptions switched off, malformed text gives a discarded value, which is no object, so
  // the next check covers torn lines too.
  const Json j = Json::parse(line, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  const auto at = j.find("at_ms");
  const auto target = j.find("target");
  const auto cause = j.find("cause");
  const auto op = j.find("op");
  if (at == j.end() || !at->is_number_unsigned() || target == j.end() || !target->is_string() || cause == j.end() ||
      !cause->is_string() || op == j.end() || !op->is_string()) {
    return std::nullopt;
  }
  const auto before = hash_field(j, "before");
  const auto after = hash_field(j, "after");
  if (!before || !after) return std::nullopt;
  return JournalEntry{at->get<std::uint64_t>(), target->get<std::string>(), cause->get<std::string>(), *before, *after,
                      op->get<std::string>()};
}

// A line exactly as journal_line writes it, whose texts are printable ASCII with nothing to escape: nearly every
// line, read here without the JSON parser, as a listing reads 100,000 of them. Any other line is the parser's.
std::optional<JournalEntry> parse_plain_line(std::string_view line) {
  const auto literal = [&](std::string_view expected) {
    if (!line.starts_with(expected)) return false;
    line.remove_prefix(expected.size());
    return true;
  };
  const auto text = [&](std::string& out) {
    if (!literal("\"")) return false;
    const size_t end = line.find('"');
    if (end == std::string_view::npos) return false;
    const std::string_view value = line.substr(0, end);
    // An escaped quote also ends the search above, but then the value ends in a backslash: for
    // `file:A \"B\".vps` it is `file:A \`, which is refused here and left to the JSON parser.
    if (!std::ranges::all_of(value, [](char c) { return c >= 0x20 && c < 0x7F && c != '\\'; })) return false;
    out = value;
    line.remove_prefix(end + 1);
    return true;
  };
  const auto hash = [&](std::optional<std::string>& out) {
    if (literal("null")) return true;
    return text(out.emplace());
  };
  JournalEntry e;
  if (!literal(R"({"at_ms":)")) return std::nullopt;
  // A number too large for 64 bits sets ec, so it is refused rather than wrapped.
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), e.at_ms);
  if (ec != std::errc() || end == line.data()) return std::nullopt;
  line.remove_prefix(static_cast<size_t>(end - line.data()));
  if (literal(R"(,"target":)") && text(e.target) && literal(R"(,"cause":)") && text(e.cause) &&
      literal(R"(,"before":)") && hash(e.before) && literal(R"(,"after":)") && hash(e.after) && literal(R"(,"op":)") &&
      text(e.op) && literal("}") && line.empty()) {
    return e;
  }
  return std::nullopt;
}

std::optional<JournalEntry> parse_line(std::string_view line) {
  if (auto plain = parse_plain_line(line)) return plain;
  return parse_json_line(line);
}

// A write may take only part of the bytes, so the loop goes on from `done`; a call interrupted by
// a signal is simply repeated.
Status write_all(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(os_error_text(errno));
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace

std::string journal_line(const JournalEntry& entry) {
  Json j = Json::object();
  j["at_ms"] = entry.at_ms;
  j["target"] = entry.target;
  j["cause"] = entry.cause;
  j["before"] = hash_json(entry.before);
  j["after"] = hash_json(entry.after);
  j["op"] = entry.op;
  // Invalid UTF-8 in a name is replaced, not refused: a restore point is never lost over a name.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::vector<JournalEntry> parse_journal(std::string_view text) {
  std::vector<JournalEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a newline `end` is npos and the rest of the text is the line, so a complete last
    // entry counts even when its newline is missing.
    const std::string_view line = text.substr(0, end);
    if (auto entry = parse_line(line)) entries.push_back(std::move(*entry));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return entries;
}

Result<std::vector<JournalEntry>> read_journal(const std::filesystem::path& path) {
  auto bytes = read_file_bytes(path, kJournalReadLimit);
  if (!bytes) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) return std::vector<JournalEntry>{};
    return fail(bytes.error());
  }
  return parse_journal(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

Result<std::uint64_t> append_to_journal(const std::filesystem::path& path, const JournalEntry& entry) {
  // O_APPEND puts the line at the end of the file; reading is asked for as well because the last
  // byte is looked at below.
  const UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (!fd) return fail(os_error_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return fail(os_error_text(errno));
  std::string line = journal_line(entry);
  // After a torn line the new entry must not be glued onto it, or both would be lost.
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd.get(), &last, 1, st.st_size - 1) != 1) return fail(os_error_text(errno));
  if (last != '\n') line.insert(line.begin(), '\n');
  if (auto written = write_all(fd.get(), line); !written) return fail(written.error());
  if (::fsync(fd.get()) != 0) return fail(os_error_text(errno));
  // An empty journal may have just been created, and syncing the file alone does not make its name
  // in the folder last.
  if (st.st_size == 0) sync_folder_of(path);
  // Right only while nobody else appends between the fstat and the write. The length counts a
  // newline put in front.
  return static_cast<std::uint64_t>(st.st_size) + line.size();
}

}  // namespace vorlane::history
