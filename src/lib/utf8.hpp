#pragma once
#include <string_view>

namespace belvaren {

// Well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool valid_utf8(std::string_view s);

}  // namespace belvaren
