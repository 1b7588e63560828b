// Request paths of the private scheme made safe before any file is looked up.
#include <vector>

#include "framework/gtk/typesetter.hpp"
#include "lib/path_text.hpp"

namespace belvaren::gtk {

std::optional<std::string> normalise_request_path(std::string_view raw_path) {
  // Decoding comes before splitting, so an encoded ".." or "/" is treated like a plain one.
  auto decoded_text = percent_decode(raw_path);
  if (!decoded_text) return std::nullopt;
  const std::string& decoded = *decoded_text;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes size(), so a trailing slash gives one last empty segment, which is dropped.
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string seg = decoded.substr(start, end - start);
    if (seg == "..") {
      // At the top there is nothing to pop: "/../a/./b" becomes "a/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(std::move(seg));
    }
    start = end + 1;
  }
  if (parts.empty()) return std::nullopt;
  std::string rel;
  for (const auto& p : parts) rel += (rel.empty() ? "" : "/") + p;
  return rel;
}

}  // namespace belvaren::gtk
