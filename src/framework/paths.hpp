#pragma once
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
std::filesystem::path temp_dir();
// The user's download folder (XDG user dirs, else $HOME/Downloads); none without a home.
std::optional<std::filesystem::path> download_dir();

}  // namespace belvaren::paths
