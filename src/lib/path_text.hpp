#pragma once
#include <string_view>

namespace belvaren {

// The last component of a path written by any system: '/' and '\' both
// separate, empty and "." components are skipped, ".." is kept. Empty when
// the path names no component.
std::string_view last_path_component(std::string_view path);

}  // namespace belvaren
