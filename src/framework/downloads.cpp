#include "framework/downloads.hpp"

#include <system_error>

namespace belvaren {

namespace fs = std::filesystem;

std::string safe_download_name(std::string_view suggested) {
  // Keep the last segment only: a suggestion may carry a path.
  auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested = suggested.substr(slash + 1);
  std::string name;
  for (unsigned char c : suggested) {
    if (c < 0x20 || c == 0x7f) continue;
    name += static_cast<char>(c);
  }
  std::size_t start = name.find_first_not_of(". ");
  name = start == std::string::npos ? std::string() : name.substr(start);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  // Long names fail on most file systems; keep the extension.
  constexpr std::size_t kMax = 200;
  if (name.size() > kMax) {
    fs::path p(name);
    std::string ext = p.extension().string();
    if (ext.size() > 20) ext.clear();
    std::string stem = name.substr(0, kMax - ext.size());
    // Never cut inside a UTF-8 sequence.
    while (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80) stem.pop_back();
    if (!stem.empty() && (static_cast<unsigned char>(stem.back()) & 0x80)) stem.pop_back();
    name = stem + ext;
  }
  return name.empty() ? std::string("telechargement") : name;
}

fs::path unique_destination(const fs::path& folder, std::string_view name) {
  fs::path first = folder / fs::path(std::string(name));
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(first, ec))) return first;
  fs::path p(std::string{name});
  std::string stem = p.stem().string();
  std::string ext = p.extension().string();
  for (int n = 1;; ++n) {
    fs::path candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
  }
}

}  // namespace belvaren
