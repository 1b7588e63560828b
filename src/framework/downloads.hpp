#pragma once
// Names for the web view's downloads in the download folder (paths::download_dir):
// never a path, never replacing an earlier file.
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/result.hpp"

namespace belvaren {

// A file name safe to create in a folder: the last path segment of the
// suggestion, with control characters, separators and leading dots removed;
// "telechargement" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// `folder/name`, or `folder/stem (n).ext` with the first n that does not exist yet.
std::filesystem::path unique_destination(const std::filesystem::path& folder, std::string_view name);

// Moves `from` to `to`, or to `stem (n).ext` beside it with the first n whose
// name is free, never replacing a file (the test and the move are one step).
// Answers the path the file now has, or the system's error text.
Result<std::filesystem::path> move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace belvaren
