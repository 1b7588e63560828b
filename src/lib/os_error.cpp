#include "lib/os_error.hpp"

#include <cstdio>
#include <system_error>

namespace belvaren {

std::string errno_message(int code) { return std::generic_category().message(code); }

std::string os_error_text(int code) {
  // Appended as text: g++ 12 warns (falsely) on the std::to_string forms.
  char number[16];
  std::snprintf(number, sizeof number, "%d", code);
  std::string text = errno_message(code);
  text.append(" (os error ").append(number).append(")");
  return text;
}

}  // namespace belvaren
