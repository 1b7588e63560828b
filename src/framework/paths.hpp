#pragma once
#include <filesystem>
#include <string>

#include "framework/result.hpp"

namespace belvaren::paths {

// $XDG_DATA_HOME (else $HOME/.local/share) joined with the identifier; "unknown path" when neither is set.
Result<std::filesystem::path> app_data_dir(const std::string& identifier);
// The folder of the running executable.
Result<std::filesystem::path> resource_dir();
std::filesystem::path temp_dir();

}  // namespace belvaren::paths
