// Request paths of the private scheme made safe before any file is looked up.
#include <glib.h>

#include <vector>

#include "framework/gtk/typesetter.hpp"

namespace belvaren::gtk {

std::optional<std::string> normalise_request_path(std::string_view raw_path) {
  std::string decoded;
  decoded.reserve(raw_path.size());
  for (std::size_t i = 0; i < raw_path.size(); ++i) {
    char c = raw_path[i];
    if (c == '%') {
      if (i + 2 >= raw_path.size() || !g_ascii_isxdigit(raw_path[i + 1]) || !g_ascii_isxdigit(raw_path[i + 2]))
        return std::nullopt;
      c = static_cast<char>(g_ascii_xdigit_value(raw_path[i + 1]) * 16 + g_ascii_xdigit_value(raw_path[i + 2]));
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    decoded.push_back(c);
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    std::string seg = decoded.substr(start, end - start);
    if (seg == "..") {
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
