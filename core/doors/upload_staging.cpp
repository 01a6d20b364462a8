#include "core/doors/upload_staging.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <cerrno>
#include <vector>

#include "core/bridge.hpp"
#include "core/doors/random_token.hpp"
#include "core/text.hpp"
#include "core/user_file.hpp"

namespace vorlane::doors {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxNameBytes = 200;
constexpr size_t kGroupBytes = 16;

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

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

Result<fs::path> group_folder(const fs::path& staging, const std::optional<std::string>& group, std::string& name) {
  std::error_code ec;
  if (group) {
    const fs::path folder = staging / *group;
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
    if (is_control(next_code_point(valid, i))) {
      plain += '_';
    } else {
      plain.append(valid, start, i - start);
    }
  }
  const size_t first = plain.find_first_not_of(' ');
  const size_t last = plain.find_last_not_of(' ');
  plain = first == std::string::npos ? std::string() : plain.substr(first, last - first + 1);
  if (plain.empty() || plain == "." || plain == "..") return "upload";
  if (plain.size() <= kMaxNameBytes) return plain;
  auto [stem, extension] = split_extension(plain);
  if (extension.size() > 16) extension = {};
  return std::string(utf8_prefix(stem, kMaxNameBytes - extension.size())) + std::string(extension);
}

Result<StagedFile> stage_upload(const fs::path& staging, const std::optional<std::string>& group, std::string_view name,
                                std::span<const std::uint8_t> bytes) {
  const std::string plain = plain_file_name(name);
  if (bytes.size() > kMaxUploadBytes) {
    return fail(fmt::format("{} is too large to upload ({} bytes, at most {})", quoted_form(plain), bytes.size(),
                            kMaxUploadBytes));
  }
  StagedFile staged;
  auto folder = group_folder(staging, group, staged.group);
  if (!folder) return fail(folder.error());
  const auto [stem, extension] = split_extension(plain);
  const std::string taken = os_error_text(EEXIST);
  for (unsigned n = 0;; ++n) {
    staged.path = *folder / (n == 0 ? plain : fmt::format("{} ({}){}", stem, n, extension));
    const Status created = create_new_file(staged.path, bytes);
    if (created) return staged;
    if (created.error() != taken) return fail("upload failed: " + created.error());
  }
}

void prune_staging(const fs::path& staging, fs::file_time_type cutoff) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(staging, ec)) {
    const std::string group = entry.path().filename().string();
    if (!is_group_name(group) || !entry.is_directory(ec)) continue;
    const auto changed = fs::last_write_time(entry.path(), ec);
    if (!ec && changed < cutoff) fs::remove_all(entry.path(), ec);
  }
}

void add_upload_op(Bridge& bridge, std::function<Result<fs::path>()> staging_dir) {
  bridge.add_op("bridge.upload", [staging_dir = std::move(staging_dir)](const Json& args) -> Result<Json> {
    const auto name = args.find("name");
    const auto bytes = args.find("bytes");
    const auto group = args.find("group");
    if (name == args.end() || !name->is_string() || bytes == args.end() || !bytes->is_string() ||
        (group != args.end() && !group->is_null() && !group->is_string())) {
      return fail("`bridge.upload` needs a string `name`, base64 text `bytes` and a string or null `group`");
    }
    const std::string& text = bytes->get_ref<const std::string&>();
    std::vector<std::uint8_t> decoded(text.size() / 4 * 3 + 3);
    size_t length = 0;
    if (sodium_init() < 0 || sodium_base642bin(decoded.data(), decoded.size(), text.data(), text.size(), nullptr,
                                               &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
      return fail("`bytes` of `bridge.upload` is not valid base64");
    }
    decoded.resize(length);
    auto dir = staging_dir();
    if (!dir) return fail(dir.error());
    std::optional<std::string> chosen;
    if (group != args.end() && group->is_string()) chosen = group->get<std::string>();
    auto staged = stage_upload(*dir, chosen, name->get_ref<const std::string&>(), decoded);
    if (!staged) return fail(staged.error());
    return Json{{"path", path_text(staged->path)}, {"group", staged->group}};
  });
}

}  // namespace vorlane::doors
