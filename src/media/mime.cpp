#include "media/mime.hpp"


namespace belvaren::media {

namespace {

// Last component of the path, '/' and '\' both separating; "." components
// are skipped, ".." is kept (and has no extension).
std::string_view file_name(std::string_view path) {
  std::string_view last;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    if (!part.empty() && part != ".") last = part;
    i = j + 1;
  }
  return last;
}

// Lower-cased the same under every locale (the locale's rules would turn
// "GIF" into "gıf" under a Turkish one): ASCII letters fold, and of the
// characters outside ASCII only the Kelvin sign lower-cases to a letter of the
// table (k); every other one keeps the extension off the table, as full
// Unicode lower-casing would.
std::string lower(std::string_view text) {
  static constexpr std::string_view kKelvin = "\xE2\x84\xAA";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, kKelvin.size()) == kKelvin) {
      out.push_back('k');
      i += kKelvin.size() - 1;
      continue;
    }
    char c = text[i];
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace

std::string mime_type_for_path(std::string_view path) {
  std::string_view name = file_name(path);
  std::string ext;
  if (!name.empty() && name != "..") {
    std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot != 0) ext = lower(name.substr(dot + 1));
  }
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  if (ext == "gif") return "image/gif";
  if (ext == "webp") return "image/webp";
  if (ext == "mp4" || ext == "m4v") return "video/mp4";
  if (ext == "mov") return "video/quicktime";
  if (ext == "avi") return "video/x-msvideo";
  if (ext == "mkv") return "video/x-matroska";
  if (ext == "webm") return "video/webm";
  return "application/octet-stream";
}

}  // namespace belvaren::media
