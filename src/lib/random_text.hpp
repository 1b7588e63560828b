#pragma once
#include <cstddef>
#include <string>

namespace belvaren {

// `digits` lower-case hexadecimal digits from the system's random source
// (tokens and nonces nobody may guess).
std::string random_hex(std::size_t digits);

}  // namespace belvaren
