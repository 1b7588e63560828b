#pragma once
#include <string>

namespace belvaren {

// The system's message for an errno value: "No such file or directory".
std::string errno_message(int code);

// The same with its number, as the file commands report it:
// "No such file or directory (os error 2)".
std::string os_error_text(int code);

}  // namespace belvaren
