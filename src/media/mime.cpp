#include "media/mime.hpp"

#include <glib.h>

#include <cctype>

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

// Full Unicode lower-casing (so that e.g. the Kelvin sign folds to 'k');
// bytes that are not UTF-8 fall back to ASCII folding.
std::string lower(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    gchar* folded = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
    std::string out(folded);
    g_free(folded);
    return out;
  }
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
