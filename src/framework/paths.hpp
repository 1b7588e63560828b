#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/result.hpp"

namespace belvaren::paths {

// $XDG_DATA_HOME (else $HOME/.local/share) joined with the identifier; "unknown path" when neither is set.
Result<std::filesystem::path> app_data_dir(const std::string& identifier);
// The folder of the running executable.
Result<std::filesystem::path> resource_dir();
// The shared system temporary folder ($TMPDIR, else /tmp).
std::filesystem::path system_temp_dir();
// This process's own temporary folder: created once (mode 0700) under the
// system one on first use, and the same folder for the rest of the run. When
// it cannot be created, a path that does not exist, so nothing lands in the
// shared folder instead.
// Folders of earlier runs that ended without removing theirs (a crash, a
// kill) are removed before it is made, and it goes with everything in it on
// the way out (remove_temp_dir, also from exit()).
std::filesystem::path temp_dir();
// Removes this run's temporary folder with its files; later temp_dir() calls
// answer the same, now missing, path. For every way the program ends.
void remove_temp_dir();
// Removes the temporary folders of runs that are over, below `parent`: ours
// (owned by this user, real folders, named as temp_dir() names them) whose
// run no longer holds their lock, or, without a lock, left unchanged for
// `unlocked_age`. Answers how many went.
std::size_t remove_stale_temp_dirs(const std::filesystem::path& parent,
                                   std::chrono::seconds unlocked_age = std::chrono::hours(24));
// The user's download folder (XDG user dirs, else $HOME/Downloads); none without a home.
std::optional<std::filesystem::path> download_dir();

}  // namespace belvaren::paths
