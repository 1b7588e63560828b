#pragma once
// A small, bounds-checked reader for Windows bitmaps (uncompressed and
// bit-field layouts), so that BMP support needs no general-purpose loader.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/result.hpp"

namespace belvaren::media::bmp {

bool has_signature(std::span<const std::uint8_t> bytes);

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool top_down = false;
  std::uint16_t bits = 0;
  std::uint32_t compression = 0;
  std::uint32_t pixel_offset = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  std::uint32_t palette_offset = 0;
  std::uint32_t palette_entries = 0;
  std::uint32_t palette_entry_size = 4;
  bool has_alpha() const { return masks[3] != 0; }
};

// Reads the file and information headers (needs only their bytes).
Result<Header> read_header(std::span<const std::uint8_t> bytes);

struct Pixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bands = 3;                   // 3 (RGB) or 4 (RGBA)
  std::vector<std::uint8_t> data;  // rows top to bottom, 8-bit samples
};

Result<Pixels> decode(std::span<const std::uint8_t> bytes, std::uint64_t max_bytes);

}  // namespace belvaren::media::bmp
