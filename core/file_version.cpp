/*
 * Takes what one stat call says of a file and folds its two-part times into single nanosecond
 * counts, so that two versions can be compared field by field.
 */
#include "core/file_version.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "core/text.hpp"

namespace vorlane {

namespace {

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(time.tv_nsec);
}

}  // namespace

std::uint64_t FileVersion::modified_ms() const {
  // A negative count cast to unsigned would become a huge time, so it gives 0; 1,999,999 ns gives
  // 1.
  return modified_ns < 0 ? 0 : static_cast<std::uint64_t>(modified_ns) / 1'000'000;
}

Result<FileVersion> file_version(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(os_error_text(errno));
  return FileVersion{.device = static_cast<std::uint64_t>(st.st_dev),
                     .inode = static_cast<std::uint64_t>(st.st_ino),
                     .size = static_cast<std::uint64_t>(st.st_size),
                     .modified_ns = nanoseconds(st.st_mtim),
                     .changed_ns = nanoseconds(st.st_ctim)};
}

}  // namespace vorlane
