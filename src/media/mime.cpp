#include "media/mime.hpp"

#include "lib/path_text.hpp"
#include "lib/utf8.hpp"

namespace belvaren::media {

namespace {

// Lower-cased the same under every locale (the locale's rules would turn
// "GIF" into "gıf" under a Turkish one): ASCII letters fold, and of the
// characters outside ASCII only the Kelvin sign lower-cases to a letter of the
// table (k); every other one keeps the extension off the table, as full
// Unicode lower-casing would.
std::string lower(std::string_view text) {
  static constexpr std::string_view kKelvin = "\xE2\x84\xAA";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at; (at = text.find(kKelvin)) != std::string_view::npos; text.remove_prefix(at + kKelvin.size())) {
    out += ascii_lower(text.substr(0, at));
    out += 'k';
  }
  out += ascii_lower(text);
  return out;
}

}  // namespace

std::string mime_type_for_path(std::string_view path) {
  std::string_view name = last_path_component(path);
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
