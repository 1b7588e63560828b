#pragma once
#include <string>
#include <string_view>

namespace belvaren::media {

// Media type from the path's lower-cased extension; "application/octet-stream" otherwise.
std::string mime_type_for_path(std::string_view path);

}  // namespace belvaren::media
