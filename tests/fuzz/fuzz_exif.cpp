// The EXIF orientation reader over any bytes: it answers a value or none.
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/image_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)belvaren::media::read_exif_orientation(std::span(data, size));
  return 0;
}
