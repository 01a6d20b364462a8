#include "core/doors/upload_staging.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/doors/random_token.hpp"
#include "core/text.hpp"

namespace vorlane::doors {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameBytes = 200;
constexpr size_t kGroupBytes = 16;
constexpr std::uint64_t kProgressStep = 1024 * 1024;

// Covers the C0 controls, DEL and the C1 controls up to U+009F.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// A group name is 16 bytes written as 32 lowercase hex digits. With no dots or separators
// possible, joining it to the staging path cannot lead elsewhere.
bool is_group_name(std::string_view group) {
  if (group.size() != kGroupBytes * 2) return false;
  for (const char c : group) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The longest prefix of `text` within `max` bytes that ends on a code point boundary (text is valid UTF-8).
std::string_view utf8_prefix(std::string_view text, size_t max) {
  if (text.size() <= max) return text;
  // A continuation byte at the cut means a character would be split, so the cut moves back to that
  // character's first byte and leaves it out. With a two-byte character at 195 and 196 and a limit
  // of 196, the prefix ends at 195.
  size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// "name.ext" -> {"name", ".ext"}; a leading dot starts no extension.
std::pair<std::string_view, std::string_view> split_extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

// A trimmed name of more than kMaxNameBytes cut to them, its extension kept when it is short. What is left may
// be "." or ".." ("..x" and a long extension): the caller's check sees it.
std::string cut_to_limit(std::string_view name) {
  auto [stem, extension] = split_extension(name);
  if (extension.size() > 16) extension = {};
  // The cut may end on a space, which would then end the name; the trim before keeps the first character.
  std::string_view kept = utf8_prefix(stem, kMaxNameBytes - extension.size());
  while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
  return std::string(kept) + std::string(extension);
}

// Returns the folder to upload into and sets `name` to its group. A given group must already
// exist; without one, a folder with a random name is made.
Result<fs::path> group_folder(const fs::path& staging, const std::optional<std::string>& group, std::string& name) {
  std::error_code ec;
  if (group) {
    const fs::path folder = staging / *group;
    // The name is checked before the disk is touched. symlink_status does not follow links, so a
    // link to a folder is not accepted as a group.
    if (!is_group_name(*group) || !fs::is_directory(fs::symlink_status(folder, ec))) {
      return fail(fmt::format("unknown upload group {}", quoted_form(*group)));
    }
    name = *group;
    return folder;
  }
  fs::create_directories(staging, ec);
  if (ec) return fail("create staging folder failed: " + os_error_text(ec));
  name = random_hex(kGroupBytes);
  const fs::path folder = staging / name;
  fs::create_directory(folder, ec);
  if (ec) return fail("create staging folder failed: " + os_error_text(ec));
  return folder;
}

}  // namespace

std::string plain_file_name(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::string valid = lossy_utf8(name);
  std::string plain;
  for (size_t i = 0; i < valid.size();) {
    const size_t start = i;
    const char32_t c = next_code_point(valid, i);
    // Invisible format characters can make a name read as another (U+202E turns "abc\u202etxt.exe" into what
    // shows as "abcexe.txt"): they go.
    if (is_format_character(c)) continue;
    if (is_control(c)) {
      plain += '_';
    } else {
      plain.append(valid, start, i - start);
    }
  }
  const size_t first = plain.find_first_not_of(' ');
  const size_t last = plain.find_last_not_of(' ');
  plain = first == std::string::npos ? std::string() : plain.substr(first, last - first + 1);
  if (plain.size() > kMaxNameBytes) plain = cut_to_limit(plain);
  if (plain.empty() || plain == "." || plain == "..") return "upload";
  return plain;
}

Status check_upload_size(std::string_view name, std::uint64_t size, std::uint64_t max_bytes) {
  if (size <= max_bytes) return {};
  return fail(fmt::format("{} is too large to upload ({} bytes, at most {})", quoted_form(plain_file_name(name)), size,
                          max_bytes));
}

Result<StagingUpload> StagingUpload::begin(const fs::path& staging, UploadRequest request, EventSink& events) {
  std::string group;
  auto folder = group_folder(staging, request.group, group);
  if (!folder) return fail(folder.error());
  // Read now, because the request is moved into the upload below.
  const bool new_group = !request.group;
  auto file = PendingFile::create_in(*folder);
  if (!file) {
    std::error_code ec;
    // Only a folder made by this call is removed; a group that was there before may hold other
    // files.
    if (new_group) fs::remove(*folder, ec);
    return fail("upload failed: " + file.error());
  }
  StagingUpload upload(std::move(request), *folder, std::move(group), new_group, std::move(*file), events);
  upload.report();
  return upload;
}

// plain_name_ is built from request_.name, which relies on request_ being declared, and so
// initialised, first.
StagingUpload::StagingUpload(UploadRequest request, fs::path folder, std::string group, bool new_group,
                             PendingFile file, EventSink& events)
    : request_(std::move(request)),
      plain_name_(plain_file_name(request_.name)),
      folder_(std::move(folder)),
      group_(std::move(group)),
      new_group_(new_group),
      file_(std::move(file)),
      events_(&events) {}

// Clearing new_group_ in the source makes its destructor leave the folder alone; otherwise moving
// an upload out of begin could remove the folder still in use.
StagingUpload::StagingUpload(StagingUpload&& other) noexcept
    : request_(std::move(other.request_)),
      plain_name_(std::move(other.plain_name_)),
      folder_(std::move(other.folder_)),
      group_(std::move(other.group_)),
      new_group_(std::exchange(other.new_group_, false)),
      file_(std::move(other.file_)),
      events_(other.events_),
      done_(other.done_),
      reported_(other.reported_),
      finished_(other.finished_) {}

StagingUpload::~StagingUpload() {
  if (finished_ || !new_group_) return;
  // A group made for this upload alone goes with it: the pending file first, so that the folder is empty.
  { const PendingFile dropped = std::move(file_); }
  std::error_code ec;
  // fs::remove deletes only an empty folder, so a group that has received another file meanwhile
  // stays.
  fs::remove(folder_, ec);
}

void StagingUpload::report() {
  reported_ = done_;
  events_->emit("upload://progress", Json{{"upload", request_.id ? Json(lossy_utf8(*request_.id)) : Json(nullptr)},
                                          {"name", plain_name_},
                                          {"done", done_},
                                          {"total", request_.size}});
}

Status StagingUpload::write(std::span<const std::uint8_t> bytes) {
  // done_ never exceeds the size, so this subtraction cannot wrap, whereas adding the piece to
  // done_ might. A refused piece is neither written nor counted.
  if (bytes.size() > request_.size - done_) {
    return fail(fmt::format("upload failed: more than the {} bytes announced", request_.size));
  }
  if (auto written = file_.write(bytes); !written) return fail("upload failed: " + written.error());
  done_ += bytes.size();
  // The hundredth takes over above 100 MiB: a file of 200 MiB reports every 2 MiB, one of 3 MiB
  // every 1 MiB.
  const std::uint64_t step = std::max<std::uint64_t>(kProgressStep, request_.size / 100);
  if (done_ == request_.size || done_ - reported_ >= step) report();
  return {};
}

Result<StagedFile> StagingUpload::finish() {
  if (done_ != request_.size) {
    return fail(fmt::format("upload failed: it ended after {} of {} bytes", done_, request_.size));
  }
  const auto [stem, extension] = split_extension(plain_name_);
  // place_new gives its error as text, so a taken name is recognised by comparing with the
  // system's text for EEXIST. Another error ends the search.
  const std::string taken = os_error_text(EEXIST);
  StagedFile staged{.path = {}, .group = group_};
  // Trying to place the file is itself the test for a free name, so a file that appears between
  // attempts is not overwritten. The names tried are "a.wav", "a (1).wav", "a (2).wav" and so on.
  for (unsigned n = 0;; ++n) {
    staged.path = folder_ / (n == 0 ? plain_name_ : fmt::format("{} ({}){}", stem, n, extension));
    const Status placed = file_.place_new(staged.path);
    if (placed) {
      finished_ = true;
      return staged;
    }
    if (placed.error() != taken) return fail("upload failed: " + placed.error());
  }
}

// A staging folder that cannot be opened yields no entries, so nothing happens. Folders whose
// names do not have the form of a group are left alone.
void prune_staging(const fs::path& staging, fs::file_time_type cutoff) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(staging, ec)) {
    const std::string group = entry.path().filename().string();
    if (!is_group_name(group) || !entry.is_directory(ec)) continue;
    const auto changed = fs::last_write_time(entry.path(), ec);
    // A group whose time cannot be read is kept, since its age is unknown.
    if (!ec && changed < cutoff) fs::remove_all(entry.path(), ec);
  }
}

}  // namespace vorlane::doors
