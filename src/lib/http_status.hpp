#pragma once

namespace belvaren {

// The standard (IANA) reason phrase of an HTTP status code, such as
// "Non-Authoritative Information" for 203; nullptr for a code without one.
const char* http_reason_phrase(long code);

}  // namespace belvaren
