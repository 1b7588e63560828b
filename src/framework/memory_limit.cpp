#include "framework/memory_limit.hpp"

#include <charconv>
#include <cstring>

namespace belvaren {

std::optional<unsigned> web_memory_limit_mb(const char* value) {
  if (!value || !*value) return kWebMemoryLimitMb;
  unsigned mb = 0;
  const char* end = value + std::strlen(value);
  auto [p, ec] = std::from_chars(value, end, mb);
  // Past 1 TB the engine's settings would wrap; such a figure is a typing error too.
  // The default stands then, without a word on the error output, which is kept for
  // the start-up and media failures.
  if (ec != std::errc() || p != end || mb > 1024u * 1024u) return kWebMemoryLimitMb;
  if (mb == 0) return std::nullopt;
  return mb;
}

}  // namespace belvaren
