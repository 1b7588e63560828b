#pragma once
// Names for the web view's downloads in the download folder (paths::download_dir):
// never a path, never replacing an earlier file.
#include <filesystem>
#include <string>
#include <string_view>

namespace belvaren {

// A file name safe to create in a folder: the last path segment of the
// suggestion, with control characters, separators and leading dots removed;
// "telechargement" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// `folder/name`, or `folder/stem (n).ext` with the first n that does not exist yet.
std::filesystem::path unique_destination(const std::filesystem::path& folder, std::string_view name);

}  // namespace belvaren
