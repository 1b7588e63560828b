// The owned reference to a codec image: only GObject's reference count, so the
// program holds and drops images without the codec's libraries.
#include <glib-object.h>

#include "media/image_codec.hpp"

namespace belvaren::media {

Image::~Image() {
  if (image_) g_object_unref(image_);
}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (image_) g_object_unref(image_);
    image_ = std::exchange(other.image_, nullptr);
  }
  return *this;
}

}  // namespace belvaren::media
