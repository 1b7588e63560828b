#pragma once
// The page protocol: serves the window's requests from the embedded asset table.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/assets.hpp"

namespace belvaren {

struct PageResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::uint8_t> body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// `request_path`: the URI path as requested (percent-encoded). Tries the key,
// key + ".html", key + "/index.html", then "index.html"; an ".html" answer
// carries the policy with the page digests added.
PageResponse serve_page(const AssetTable& assets, std::string_view request_path, std::string_view csp);

}  // namespace belvaren
