/*
 * Draws one value from the random device per digit and keeps its low four bits, which index the
 * sixteen hexadecimal digits evenly.
 */
#include "lib/random_text.hpp"

#include <random>

namespace belvaren {

std::string random_hex(std::size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device rd;
  std::string s;
  s.reserve(digits);
  for (std::size_t i = 0; i < digits; ++i) s += kHex[rd() & 15];
  return s;
}

}  // namespace belvaren
