#pragma once
// How much the page's web process may hold before the engine releases memory.
#include <optional>

namespace belvaren {

// A fifth of a 4 GB school computer: the system, the desktop, this program's other
// processes (network, the report-card engine's views) and a browser or office suite
// beside it keep the rest.
inline constexpr unsigned kWebMemoryLimitMb = 800;

// BELVAREN_WEB_MEMORY_LIMIT_MB's value: unset or unreadable, the limit above; a
// positive number of megabytes, that limit; "0", none of ours (the engine's own).
std::optional<unsigned> web_memory_limit_mb(const char* value);

}  // namespace belvaren
