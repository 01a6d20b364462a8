#pragma once
// Files dropped on a page in a browser arrive as their contents, not as paths. The page sends each one to the
// bridge, which streams it into a staging folder under the application data folder, so that the one import
// command, which takes paths, serves the browser as it serves the window. Each drop gets a folder of its own
// ("group"), so a firmware image and its checksum file stay side by side under the names they had.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/events.hpp"
#include "core/result.hpp"
#include "core/user_file.hpp"

namespace vorlane::doors {

// A minute of 48 kHz 24-bit stereo is 17 MB: long recordings are ordinary input for the conversions.
inline constexpr std::uint64_t kMaxUploadBytes = std::uint64_t{1} << 30;

// A name the browser gave, made a plain file name: the last path component, valid UTF-8, control characters as
// "_", no format characters (Unicode category Cf), trimmed, at most 200 bytes with its extension kept, and never
// "", "." or "..".
std::string plain_file_name(std::string_view name);

// The refusal of a file of `size` bytes when it is larger than `max_bytes`.
Status check_upload_size(std::string_view name, std::uint64_t size, std::uint64_t max_bytes);

struct UploadRequest {
  std::string name;                  // as the browser gave it
  std::optional<std::string> group;  // one this staging folder made; none: a new group
  std::optional<std::string> id;     // the page's own name for this upload, given back in its progress
  std::uint64_t size = 0;
};

struct StagedFile {
  std::filesystem::path path;
  std::string group;
};

// One upload under way. Its bytes go straight into a pending file in the group's folder, which takes the plain
// name (or "stem (1).ext" and so on when that is taken) only once every byte is in; dropped before that, it
// leaves no file behind. Meanwhile "upload://progress" {upload, name, done, total} is emitted: at the start,
// after each further step (1 MiB, or a hundredth of a larger file) and when the last byte is in.
class StagingUpload {
 public:
  static Result<StagingUpload> begin(const std::filesystem::path& staging, UploadRequest request, EventSink& events);
  StagingUpload(StagingUpload&& other) noexcept;
  StagingUpload& operator=(StagingUpload&&) = delete;
  ~StagingUpload();

  Status write(std::span<const std::uint8_t> bytes);
  // Once all `size` bytes are written.
  Result<StagedFile> finish();

 private:
  StagingUpload(UploadRequest request, std::filesystem::path folder, std::string group, bool new_group,
                PendingFile file, EventSink& events);
  void report();

  UploadRequest request_;
  std::string plain_name_;
  std::filesystem::path folder_;
  std::string group_;
  bool new_group_;  // made for this upload: removed again when it stays empty
  PendingFile file_;
  EventSink* events_;
  std::uint64_t done_ = 0;
  std::uint64_t reported_ = 0;
  bool finished_ = false;
};

// Removes groups last changed before `cutoff`: copies that earlier runs imported long ago.
void prune_staging(const std::filesystem::path& staging, std::filesystem::file_time_type cutoff);

}  // namespace vorlane::doors
