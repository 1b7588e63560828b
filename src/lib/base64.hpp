#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace belvaren {

// RFC 4648 base64, standard alphabet, padded, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);

}  // namespace belvaren
