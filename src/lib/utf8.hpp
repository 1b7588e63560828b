#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace belvaren {

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool valid_utf8(std::string_view s);

// Where the first ill-formed sequence starts; npos when the text is well formed.
std::size_t utf8_invalid_at(std::string_view s);

// A to Z folded to a to z (ascii_upper: the other way), every other byte kept:
// the same under every locale.
std::string ascii_lower(std::string_view s);
std::string ascii_upper(std::string_view s);

// Without the spaces, tabs, carriage returns and line feeds at either end.
std::string_view trim_space(std::string_view s);

}  // namespace belvaren
