// The page protocol's address decoding over the fixture asset table: any
// request path answers 200 with a file of the table, 400 or 404, and an
// answer of the entry page carries the policy.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/assets.hpp"
#include "framework/protocol.hpp"
#include "fuzz_support.hpp"

namespace belvaren {
const AssetTable& fuzz_assets();
}

using namespace belvaren;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view csp = "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";
  PageResponse r = serve_page(fuzz_assets(), path, csp);
  fuzz::check(r.status == 200 || r.status == 400 || r.status == 404, "status is 200, 400 or 404");
  if (r.status == 200) {
    fuzz::check(!r.content_type.empty(), "an answer has a content type");
    bool has_policy = false;
    for (const auto& [name, value] : r.headers) has_policy |= name == "Content-Security-Policy" && !value.empty();
    if (r.content_type == "text/html") fuzz::check(has_policy, "a page carries the policy");
  }
  return 0;
}
