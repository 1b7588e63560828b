// Media type from a path's name alone.
#include <gtest/gtest.h>

#include "media/mime.hpp"

namespace belvaren {
namespace {

TEST(MediaMime, PathTable) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"C:\\photos\\IMG_0001.JPG", "image/jpeg"},
      {"/home/u/a.jpeg", "image/jpeg"},
      {"clip.MOV", "video/quicktime"},
      {"clip.M4V", "video/mp4"},
      {"clip.mp4", "video/mp4"},
      {"x.png", "image/png"},
      {"x.gif", "image/gif"},
      {"a.b.webp", "image/webp"},
      {"x.avi", "video/x-msvideo"},
      {"x.mkv", "video/x-matroska"},
      {"x.WebM", "video/webm"},
      {"archive.tar.gz", "application/octet-stream"},
      {"x.jpe", "application/octet-stream"},
      {"x.heic", "application/octet-stream"},
      {"noextension", "application/octet-stream"},
      {"trailingdot.", "application/octet-stream"},
      {".png", "application/octet-stream"},
      {"dir/.png", "application/octet-stream"},
      {".a.png", "image/png"},
      {"C:\\my.folder\\picture", "application/octet-stream"},
      {"/my.folder/picture", "application/octet-stream"},
      {"photo.jpg/", "image/jpeg"},    // a trailing separator is ignored
      {"photo.jpg\\.", "image/jpeg"},  // so is a trailing "." component
      {"photo.jpg/..", "application/octet-stream"},
      {"..", "application/octet-stream"},
      {"", "application/octet-stream"},
      {"clip.m\xE2\x84\xAA"
       "v",
       "video/x-matroska"},                           // KELVIN SIGN lower-cases to k
      {"x.J\xC3\x8FPG", "application/octet-stream"},  // non-ASCII that folds to no table entry
      {"x.P\xFFNG", "application/octet-stream"},      // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(media::mime_type_for_path(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace belvaren
