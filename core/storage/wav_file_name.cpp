#include "core/storage/wav_file_name.hpp"

#include <string>

namespace vorlane::storage {

bool has_wav_extension(const std::filesystem::path& path) {
  // path::extension() already gives nothing for a name such as ".wav".
  const std::string ext = path.extension().string();
  const auto is = [&](size_t i, char lower) { return ext[i] == lower || ext[i] == lower - 'a' + 'A'; };
  return ext.size() == 4 && is(1, 'w') && is(2, 'a') && is(3, 'v');
}

}  // namespace vorlane::storage
