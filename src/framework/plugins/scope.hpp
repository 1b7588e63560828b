#pragma once
// Scope tests shared by the plug-ins: path variables, physical path resolution
// and the allow/deny matching of "path" and "url" scope values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/authority.hpp"
#include "framework/result.hpp"

namespace belvaren::plugins {

// The folder a path variable ("$TEMP", "$APPDATA", …) stands for, or nothing
// when this application cannot resolve it (its patterns then match nothing).
std::optional<std::filesystem::path> resolve_path_variable(const AppHandle& app, std::string_view variable);

// Absolute, ".." and "." removed, every symbolic link followed (also dangling
// ones and links in the not-yet-existing tail), so the result is where an
// operation on `path` really lands. Relative paths are refused.
Result<std::filesystem::path> physical_path(const std::filesystem::path& path);

// Whether `resolved` (a physical path) lies in or below one of the folders a
// page's files may come from: the application's data, configuration and cache
// folders, its own temporary folder and the user's download folder.
bool in_app_folders(AppHandle& app, const std::filesystem::path& resolved);

// Whether `resolved` (a physical path) is admitted by the "path" values of `scope`.
bool path_in_scope(const AppHandle& app, const ResolvedScope& scope, const std::filesystem::path& resolved);

// Whether `url` is admitted by the "url" values of `scope` (glob, wildcards cross "/").
bool url_in_scope(const ResolvedScope& scope, std::string_view url);

// Folder of the file-system plug-in's numeric base-directory option, or an error.
Result<std::filesystem::path> base_directory(const AppHandle& app, std::int64_t base_dir);

}  // namespace belvaren::plugins
