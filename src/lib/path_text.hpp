#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace belvaren {

// The last component of a path written by any system: '/' and '\' both
// separate, empty and "." components are skipped, ".." is kept. Empty when
// the path names no component.
std::string_view last_path_component(std::string_view path);

// %XX escapes decoded. None for a bad escape or a NUL, raw or decoded (it
// would cut names short further on).
std::optional<std::string> percent_decode(std::string_view in);

// The content type a web engine expects for a served file, by the extension
// of its last segment (any case); "application/octet-stream" otherwise.
std::string_view web_content_type(std::string_view name);

}  // namespace belvaren
