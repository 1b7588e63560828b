#pragma once
#include <string>
#include <string_view>

namespace belvaren {

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool valid_utf8(std::string_view s);

// A to Z folded to a to z, every other byte kept: the same under every locale.
std::string ascii_lower(std::string_view s);

}  // namespace belvaren
