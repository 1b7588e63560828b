/*
 * Reads Windows bitmaps into tightly packed 8-bit RGB or RGBA rows, top row first. read_header
 * turns the varying header layouts into one Header with masks, palette position and row direction
 * settled, and decode relies on that to check sizes and convert pixels. Lengths are checked before
 * the bytes are read, because the small readers and the pixel loop do no checking of their own.
 */
#include "media/bmp.hpp"

#include <bit>
#include <cstring>

namespace belvaren::media::bmp {

namespace {

constexpr std::uint32_t kRgb = 0, kBitfields = 3, kAlphaBitfields = 6;

// The caller must have checked that at + 1 lies inside the span; u32 likewise needs at + 3.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Scales a masked field to 8 bits.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // An absent channel reads as 0; leaving here also avoids a shift by 32 and a division by zero
  // below.
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  int width = std::popcount(mask >> shift);
  std::uint32_t v = (pixel & mask) >> shift;
  std::uint32_t max = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
  // Adding max / 2 rounds to nearest. A 5-bit value of 16 gives (16 * 255 + 15) / 31 = 132, and
  // the full value 31 gives 255.
  return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + max / 2) / max);
}

// Moved down to bit 0, an unbroken run of ones shares no bit with itself plus one: 0x7C00 becomes
// 0x1F, and 0x1F & 0x20 is 0. A mask of 5 gives 5 & 6 = 4 and fails. channel needs this, as it
// takes the field's width from the number of set bits.
bool contiguous(std::uint32_t mask) {
  if (mask == 0) return true;
  std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

}  // namespace

bool has_signature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

Result<Header> read_header(std::span<const std::uint8_t> b) {
  if (!has_signature(b)) return err("not a BMP file");
  if (b.size() < 18) return err("BMP header is truncated");
  Header h;
  h.pixel_offset = u32(b, 10);
  std::uint32_t info = u32(b, 14);
  if (info != 12 && info != 40 && info != 52 && info != 56 && info != 64 && info != 108 && info != 124)
    return err("unsupported BMP header size " + std::to_string(info));
  // Covers every fixed field read below; masks and palette may lie past the header and get their
  // own checks.
  if (b.size() < 14ull + info) return err("BMP header is truncated");
  // 64 bits wide so that a height of -2147483648 can be negated.
  std::int64_t w, hgt;
  if (info == 12) {
    w = u16(b, 18);
    // Height is signed in the short header too, so a negative value means top-down there as well.
    hgt = static_cast<std::int16_t>(u16(b, 20));
    h.bits = u16(b, 24);
    h.compression = kRgb;
    h.palette_entry_size = 3;
  } else {
    w = static_cast<std::int32_t>(u32(b, 18));
    hgt = static_cast<std::int32_t>(u32(b, 22));
    h.bits = u16(b, 28);
    h.compression = u32(b, 30);
    h.palette_entries = u32(b, 46);
  }
  if (w <= 0 || hgt == 0) return err("BMP has a zero or negative width or height");
  h.top_down = hgt < 0;
  h.width = static_cast<std::uint32_t>(w);
  h.height = static_cast<std::uint32_t>(hgt < 0 ? -hgt : hgt);
  if (h.top_down && h.compression != kRgb && h.compression != kBitfields && h.compression != kAlphaBitfields)
    return err("invalid top-down BMP");

  switch (h.bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return err("unsupported BMP bit depth " + std::to_string(h.bits));
  }
  if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
    if (h.bits != 16 && h.bits != 32) return err("BMP bit fields need 16 or 32 bits per pixel");
    std::size_t at = 14 + 40;  // masks follow the basic header, or lie inside a longer one
    std::size_t count = (h.compression == kAlphaBitfields || info >= 56) ? 4 : 3;
    // With a 40-byte header the masks lie after it, beyond what the earlier length check covered.
    if (b.size() < at + 4 * count) return err("BMP header is truncated");
    for (std::size_t i = 0; i < count; ++i) h.masks[i] = u32(b, at + 4 * i);
    if (info == 40 && h.compression == kBitfields) h.masks[3] = 0;
    for (auto m : h.masks)
      if (!contiguous(m)) return err("BMP bit field masks are not contiguous");
  } else if (h.compression == kRgb) {
    // Plain 16-bit pixels hold five bits per channel. The top bit belongs to no mask and the alpha
    // mask stays 0, so decode produces three bands.
    if (h.bits == 16) {
      h.masks[0] = 0x7C00;
      h.masks[1] = 0x03E0;
      h.masks[2] = 0x001F;
    } else if (h.bits == 32) {
      h.masks[0] = 0x00FF0000;
      h.masks[1] = 0x0000FF00;
      h.masks[2] = 0x000000FF;
    }
  } else {
    return err("unsupported BMP compression " + std::to_string(h.compression));
  }
  if (h.bits <= 8) {
    std::uint32_t max_entries = 1u << h.bits;
    // A count of 0 stands for a full palette, and a larger count is cut to what the depth can
    // index, 16 entries for 4 bits.
    if (h.palette_entries == 0 || h.palette_entries > max_entries) h.palette_entries = max_entries;
    h.palette_offset = 14 + info + ((info == 40 && h.compression == kBitfields) ? 12 : 0);
  }
  return h;
}

Result<Pixels> decode(std::span<const std::uint8_t> b, std::uint64_t max_bytes) {
  auto header = read_header(b);
  if (!header) return std::move(header).take_error();
  const Header& h = header.value();
  Pixels out;
  out.width = h.width;
  out.height = h.height;
  out.bands = h.has_alpha() ? 4 : 3;
  // Compared with the limit before any pixel memory is reserved. Both sides are at most 2^31, so
  // the product with four bands still fits in 64 bits.
  std::uint64_t need = static_cast<std::uint64_t>(h.width) * h.height * out.bands;
  if (need > max_bytes) return err("image needs " + std::to_string(need) + " bytes, over the memory limit");

  // File rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 120 bits, and (120 +
  // 31) / 32 * 4 gives 16 bytes.
  std::uint64_t stride = ((static_cast<std::uint64_t>(h.width) * h.bits + 31) / 32) * 4;
  // The offset is tested first, because the subtraction would wrap if it lay past the end.
  if (h.pixel_offset > b.size() || stride * h.height > b.size() - h.pixel_offset)
    return err("BMP pixel data is truncated");
  std::vector<std::uint8_t> palette;  // RGB triples
  if (h.bits <= 8) {
    std::uint64_t end =
        static_cast<std::uint64_t>(h.palette_offset) + std::uint64_t(h.palette_entries) * h.palette_entry_size;
    if (end > b.size()) return err("BMP palette is truncated");
    // Sized for every index the depth can express, not just the stored entries, so a pixel
    // pointing past a short palette comes out black instead of reading out of bounds.
    palette.resize(3 * (std::size_t(1) << h.bits), 0);
    for (std::uint32_t i = 0; i < h.palette_entries; ++i) {
      std::size_t at = h.palette_offset + std::size_t(i) * h.palette_entry_size;
      // The file stores blue first; the order is reversed here and for 24-bit pixels below.
      palette[3 * i] = b[at + 2];
      palette[3 * i + 1] = b[at + 1];
      palette[3 * i + 2] = b[at];
    }
  }

  out.data.resize(static_cast<std::size_t>(need));
  for (std::uint32_t y = 0; y < h.height; ++y) {
    // Bottom-up files store the last row first: with height 3, output row 0 comes from file row 2.
    std::uint32_t src_row = h.top_down ? y : h.height - 1 - y;
    const std::uint8_t* row = b.data() + h.pixel_offset + stride * src_row;
    std::uint8_t* dst = out.data.data() + std::size_t(y) * h.width * out.bands;
    for (std::uint32_t x = 0; x < h.width; ++x, dst += out.bands) {
      if (h.bits <= 8) {
        std::size_t bit = std::size_t(x) * h.bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, pixel 0 shifts by 4 and pixel 1
        // by 0 within the same byte.
        unsigned index = (row[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
        std::memcpy(dst, &palette[3 * index], 3);
      } else if (h.bits == 24) {
        dst[0] = row[3 * x + 2];
        dst[1] = row[3 * x + 1];
        dst[2] = row[3 * x];
      } else {
        std::uint32_t px = h.bits == 16 ? u16(std::span(row, stride), 2 * x) : u32(std::span(row, stride), 4 * x);
        dst[0] = channel(px, h.masks[0]);
        dst[1] = channel(px, h.masks[1]);
        dst[2] = channel(px, h.masks[2]);
        if (out.bands == 4) dst[3] = channel(px, h.masks[3]);
      }
    }
  }
  return out;
}

}  // namespace belvaren::media::bmp
