// The BMP reader over any bytes: a header that reads must decode to exactly
// its raster or fail with a text, within the memory limit it is given.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_support.hpp"
#include "media/bmp.hpp"

using namespace belvaren;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint64_t kLimit = 16ull * 1024 * 1024;
  std::span<const std::uint8_t> bytes(data, size);
  auto header = media::bmp::read_header(bytes);
  auto pixels = media::bmp::decode(bytes, kLimit);
  if (!header) {
    fuzz::check(!pixels.ok(), "no pixels without a header");
    return 0;
  }
  if (!pixels) {
    fuzz::check(!pixels.error().empty(), "a refusal has a text");
    return 0;
  }
  const auto& p = pixels.value();
  fuzz::check(p.width == header->width && p.height == header->height, "the raster has the header's size");
  fuzz::check(p.bands == 3 || p.bands == 4, "RGB or RGBA");
  fuzz::check(p.data.size() == std::uint64_t(p.width) * p.height * p.bands, "the raster is complete");
  return 0;
}
