#include <gtest/gtest.h>

#include "framework/memory_limit.hpp"

namespace belvaren {
namespace {

TEST(WebMemoryLimit, ReadsTheEnvironmentsFigureOrKeepsTheDefault) {
  struct Case {
    const char* value;
    std::optional<unsigned> expected;
  };
  const Case cases[] = {
      {nullptr, kWebMemoryLimitMb},
      {"", kWebMemoryLimitMb},
      {"1200", 1200u},
      {"0", std::nullopt},  // the engine's own handling
      // Unreadable figures keep the default rather than lifting every limit.
      {"800MB", kWebMemoryLimitMb},
      {"-1", kWebMemoryLimitMb},
      {" 900", kWebMemoryLimitMb},
      {"99999999999", kWebMemoryLimitMb},
      {"2000000", kWebMemoryLimitMb},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web_memory_limit_mb(c.value), c.expected) << (c.value ? c.value : "(unset)");
  }
}

}  // namespace
}  // namespace belvaren
