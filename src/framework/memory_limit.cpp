#include "framework/memory_limit.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace belvaren {

std::optional<unsigned> web_memory_limit_mb(const char* value) {
  if (!value || !*value) return kWebMemoryLimitMb;
  unsigned mb = 0;
  const char* end = value + std::strlen(value);
  auto [p, ec] = std::from_chars(value, end, mb);
  // Past 1 TB the engine's settings would wrap; such a figure is a typing error too.
  if (ec != std::errc() || p != end || mb > 1024u * 1024u) {
    std::fprintf(stderr, "Ignoring BELVAREN_WEB_MEMORY_LIMIT_MB=%s: not a number of megabytes; using %u\n", value,
                 kWebMemoryLimitMb);
    return kWebMemoryLimitMb;
  }
  if (mb == 0) return std::nullopt;
  return mb;
}

}  // namespace belvaren
