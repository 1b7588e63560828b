#include "lib/os_error.hpp"

#include <system_error>

namespace belvaren {

std::string errno_message(int code) { return std::generic_category().message(code); }

std::string os_error_text(int code) {
  // Appended piece by piece: g++ 12 warns (falsely) on the chained form.
  std::string text = errno_message(code);
  text += " (os error ";
  text += std::to_string(code);
  text += ')';
  return text;
}

}  // namespace belvaren
