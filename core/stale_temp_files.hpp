#pragma once
// What a killed run leaves behind: a write of a user file goes to a hidden temporary file first
// (user_file.hpp), and a kill part-way leaves it there. The next run removes them.

#include <filesystem>

namespace vorlane {

// Removes, from the folders of the app data folder that user files are written into ("library", with its backup
// sets, tables, samples and firmware; "staging", with its upload groups; "history", the restore points) and two
// levels below them, every regular file under a name this program gives its
// temporary files (".vorlane-<16 hex digits>.tmp") that was last changed before `cutoff`; a younger one may be
// another run's write under way. Nothing else is touched, links are not followed, and failures are passed over:
// what cannot be removed now is tried again next time.
void remove_stale_temp_files(const std::filesystem::path& app_data, std::filesystem::file_time_type cutoff);

}  // namespace vorlane
