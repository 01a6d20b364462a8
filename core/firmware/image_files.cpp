/*
 * Picks the update images out of a folder by extension and file type, without opening them.
 */
#include "core/firmware/image_files.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace vorlane::firmware {

namespace fs = std::filesystem;

namespace {

bool has_bin_extension(const fs::path& path) {
  const std::string ext = path.extension().native();
  // Setting bit 0x20 turns an ASCII capital into its small letter. A file named just ".bin" has no
  // extension for std::filesystem and does not match.
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'b' && (ext[2] | 0x20) == 'i' && (ext[3] | 0x20) == 'n';
}

}  // namespace

Result<std::vector<fs::path>> list_fw_bins(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return fail("read dir failed: " + os_error_text(ec));
  std::vector<fs::path> bins;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code status_ec;
    // is_regular_file follows links. Its own error code keeps an entry that cannot be examined
    // from ending the loop: the call returns false and the entry is skipped.
    if (has_bin_extension(it->path()) && it->is_regular_file(status_ec)) bins.push_back(it->path());
  }
  std::ranges::sort(bins);
  return bins;
}

}  // namespace vorlane::firmware
