/*
 * Builds the media tests' inputs in memory, mostly as Bytes values that a test can join, damage or
 * write to disk. Images start in pattern, pass through one of the encoders and end in take, which
 * moves libvips' buffer into a vector. Box builders work from the inside out, because box needs
 * the finished content to compute its length; trak shows the nesting. EXIF data is written
 * little-endian with put16 and put32, MP4 data big-endian with be16, be32 and be64, and the two
 * sets must not be mixed. Only pattern and load start libvips, so the encoders rely on an image
 * made after that start.
 */
#pragma once
// Fixture builders for the media tests: images made with libvips, EXIF
// blocks and MP4 boxes written byte by byte, videos made by ffmpeg's lavfi.
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "media/image_codec.hpp"

namespace belvaren::test::media_fx {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// An existing file is replaced. The stream closes on return, so the bytes can be read through
// another handle straight afterwards.
inline void write_file(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
// A file that cannot be opened gives empty Bytes, the same as an empty file.
inline Bytes read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An 8-bit image whose pixel (x, y) holds R = x, G = y (mod 256) and B = 7,
// plus alpha 200 when bands is 2 or 4; grey images hold (x + y) mod 256.
inline media::Image pattern(int w, int h, int bands = 3, VipsBandFormat fmt = VIPS_FORMAT_UCHAR) {
  // libvips has to be started before the first call into it, and a test may call this function
  // before anything else.
  media::init_imaging();
  // Bytes per sample: 2 for USHORT, and 1 for whatever else is passed, so only UCHAR and USHORT
  // give a buffer of the right size.
  int size = fmt == VIPS_FORMAT_USHORT ? 2 : 1;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(w) * h * bands * size);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int b = 0; b < bands; ++b) {
        unsigned v;
        bool alpha = (bands == 2 && b == 1) || (bands == 4 && b == 3);
        if (alpha)
          v = 200;
        else if (bands <= 2)
          v = (x + y) % 256;
        else
          v = b == 0 ? x % 256 : b == 1 ? y % 256 : 7;
        // Samples are interleaved row by row. With w = 4, 3 bands and 1 byte each, band 1 of pixel
        // (2, 1) lies at (1 * 4 + 2) * 3 + 1 = 19. The cast comes first so that the product is
        // computed in size_t.
        std::size_t at = ((static_cast<std::size_t>(y) * w + x) * bands + b) * size;
        if (size == 2) {
          // Multiplying by 257 repeats the byte in both halves, as widening from 8 bits would; the
          // added 1 makes the halves differ. The blue value 7 becomes 1800, which is 0x0708, while
          // alpha 200 stays an exact 51400.
          unsigned v16 = v * 257 + (alpha ? 0 : 1);  // low byte set: 16-bit data survives only at 16 bits
          // 255 * 257 + 1 is 65536, whose low 16 bits are 0, so without the limit the brightest
          // sample would turn black.
          if (v16 > 65535) v16 = 65535;
          std::memcpy(&data[at], &v16, 2);
        } else {
          data[at] = static_cast<std::uint8_t>(v);
        }
      }
  // The copying variant is needed because data is freed when this function returns, while the
  // image lives on.
  VipsImage* im = vips_image_new_from_memory_copy(data.data(), data.size(), w, h, bands, fmt);
  // Raw samples do not say what their bands mean, so the colour space is chosen from the band
  // count and the sample size: three USHORT bands become RGB16, one UCHAR band B_W.
  VipsInterpretation interp = bands <= 2 ? (size == 2 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_B_W)
                                         : (size == 2 ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_sRGB);
  VipsImage* out = nullptr;
  vips_copy(im, &out, "interpretation", interp, nullptr);
  // The copy holds its own reference to im, so only ours is dropped here.
  g_object_unref(im);
  return media::Image(out);
}

// Copies the buffer and frees it with g_free, the counterpart of libvips' allocation, so buf must
// not be used afterwards. A null buffer of length 0 gives empty Bytes.
inline Bytes take(void* buf, std::size_t len) {
  Bytes b(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  g_free(buf);
  return b;
}

// JPEG; a non-zero orientation is written as EXIF IFD0 Orientation (SHORT).
inline Bytes jpeg(const media::Image& im, int orientation = 0, int q = 90) {
  // Metadata is set on a private copy, so the caller's image keeps its own and can be encoded
  // again with another orientation.
  VipsImage* copy = nullptr;
  vips_copy(im.get(), &copy, nullptr);
  if (orientation) vips_image_set_int(copy, "orientation", orientation);
  void* buf = nullptr;
  std::size_t len = 0;
  // With orientation 0 all metadata is stripped, which leaves a JPEG without EXIF for with_exif to
  // extend. Otherwise it has to be kept, or the tag set above would be lost.
  vips_jpegsave_buffer(copy, &buf, &len, "Q", q, "strip", orientation == 0, nullptr);
  g_object_unref(copy);
  return take(buf, len);
}
inline Bytes png(const media::Image& im) {
  void* buf = nullptr;
  std::size_t len = 0;
  vips_pngsave_buffer(im.get(), &buf, &len, "compression", 1, nullptr);
  return take(buf, len);
}
inline Bytes gif(const media::Image& im) {
  void* buf = nullptr;
  std::size_t len = 0;
  vips_gifsave_buffer(im.get(), &buf, &len, nullptr);
  return take(buf, len);
}
inline Bytes tiff(const media::Image& im) {
  void* buf = nullptr;
  std::size_t len = 0;
  vips_tiffsave_buffer(im.get(), &buf, &len, nullptr);
  return take(buf, len);
}
inline Bytes webp(const media::Image& im) {
  void* buf = nullptr;
  std::size_t len = 0;
  // Lossless, so the pattern's exact pixel values survive the encoding.
  vips_webpsave_buffer(im.get(), &buf, &len, "lossless", TRUE, nullptr);
  return take(buf, len);
}

// Loads any content with libvips itself (not our decoder) for inspection.
inline media::Image load(const Bytes& b) {
  media::init_imaging();
  VipsImage* im = vips_image_new_from_buffer(b.data(), b.size(), "", nullptr);
  // Content that libvips does not recognise gives an empty Image instead of an error.
  if (!im) return media::Image();
  // An image opened from a buffer decodes lazily and still points into b. Copying it to memory
  // decodes everything now, which load_file needs because its bytes are gone once the call ends.
  VipsImage* mem = vips_image_copy_memory(im);
  g_object_unref(im);
  return media::Image(mem);
}
inline media::Image load_file(const fs::path& p) {
  return load(read_file(p));
}

// Gives one double per band. If the point cannot be read, for instance because it lies outside the
// image, the result is empty; v is then still null, which g_free accepts.
inline std::vector<double> pixel(const media::Image& im, int x, int y) {
  double* v = nullptr;
  int n = 0;
  std::vector<double> out;
  if (vips_getpoint(im.get(), &v, &n, x, y, nullptr) == 0) out.assign(v, v + n);
  g_free(v);
  return out;
}

// --- EXIF ---------------------------------------------------------------

struct IfdEntry {
  std::uint16_t tag, type;
  std::uint32_t count, value;  // value stored inline (fits 4 bytes)
};

inline void put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
inline void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// Little-endian TIFF structure with IFD0 and an optional IFD1.
inline Bytes tiff_exif(const std::vector<IfdEntry>& ifd0, const std::vector<IfdEntry>& ifd1 = {}) {
  Bytes b{'I', 'I', 0x2A, 0x00};
  // The first IFD starts at offset 8, directly after the 4 bytes above and this 4-byte offset.
  put32(b, 8);
  auto write_ifd = [&](const std::vector<IfdEntry>& entries, bool has_next) {
    put16(b, static_cast<std::uint16_t>(entries.size()));
    for (const auto& e : entries) {
      put16(b, e.tag);
      put16(b, e.type);
      put32(b, e.count);
      // Because the order is little-endian, a SHORT held in value lands in the first two of the
      // four bytes, where a reader looks for it: 6 is written as 06 00 00 00.
      put32(b, e.value);
    }
    // The next IFD begins right after this 4-byte pointer, hence the + 4. With one entry the size
    // is 8 + 2 + 12 = 22 at this point, so IFD1 starts at 26. A pointer of 0 ends the chain.
    put32(b, has_next ? static_cast<std::uint32_t>(b.size() + 4) : 0);
  };
  write_ifd(ifd0, !ifd1.empty());
  if (!ifd1.empty()) write_ifd(ifd1, false);
  return b;
}

// Inserts an APP1 EXIF segment right after the JPEG's SOI.
inline Bytes with_exif(const Bytes& jpeg_bytes, const Bytes& tiff_block) {
  Bytes seg{0xFF, 0xE1};
  // The segment length counts its own 2 bytes and the 6-byte signature but not the marker. A
  // one-entry block of 26 bytes gives 34. The field has 16 bits, so tiff_block can be at most
  // 65527 bytes long.
  std::uint16_t len = static_cast<std::uint16_t>(2 + 6 + tiff_block.size());
  seg.push_back(len >> 8);
  seg.push_back(len & 0xFF);
  // The explicit length 6 keeps the two NUL bytes, at which a plain C string would end.
  for (char c : std::string("Exif\0\0", 6)) seg.push_back(static_cast<std::uint8_t>(c));
  seg.insert(seg.end(), tiff_block.begin(), tiff_block.end());
  Bytes out(jpeg_bytes.begin(), jpeg_bytes.begin() + 2);
  out.insert(out.end(), seg.begin(), seg.end());
  out.insert(out.end(), jpeg_bytes.begin() + 2, jpeg_bytes.end());
  return out;
}

// --- MP4 boxes --------------------------------------------------------------

inline void be32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline void be16(Bytes& b, std::uint16_t v) {
  b.push_back(v >> 8);
  b.push_back(v & 0xFF);
}
inline void be64(Bytes& b, std::uint64_t v) {
  be32(b, static_cast<std::uint32_t>(v >> 32));
  be32(b, static_cast<std::uint32_t>(v));
}
inline Bytes box(const char* type, const Bytes& content) {
  Bytes b;
  // The size includes the 8-byte header, so 100 bytes of content are declared as 108.
  be32(b, static_cast<std::uint32_t>(8 + content.size()));
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), content.begin(), content.end());
  return b;
}
inline Bytes box64(const char* type, const Bytes& content) {
  Bytes b;
  // A size field of 1 announces that the real size follows the type as 64 bits. The header is then
  // 16 bytes long, so 10 bytes of content are declared as 26.
  be32(b, 1);
  b.insert(b.end(), type, type + 4);
  be64(b, 16 + content.size());
  b.insert(b.end(), content.begin(), content.end());
  return b;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes ftyp() {
  Bytes c{'i', 's', 'o', 'm', 0, 0, 2, 0, 'i', 's', 'o', 'm', 'm', 'p', '4', '1'};
  return box("ftyp", c);
}
inline Bytes mvhd(std::uint32_t timescale, std::uint64_t duration, int version = 0) {
  Bytes c{static_cast<std::uint8_t>(version), 0, 0, 0};
  // Version 1 stores both times and the duration in 64 bits. Version 0 keeps only the low 32 bits
  // of duration, so longer values need version 1.
  if (version == 1) {
    be64(c, 0);
    be64(c, 0);
    be32(c, timescale);
    be64(c, duration);
  } else {
    be32(c, 0);
    be32(c, 0);
    be32(c, timescale);
    be32(c, static_cast<std::uint32_t>(duration));
  }
  c.resize(c.size() + 80, 0);  // rate, volume, matrix, next track id ...
  return box("mvhd", c);
}
inline Bytes tkhd(std::uint16_t w, std::uint16_t h) {
  Bytes c{0, 0, 0, 7};
  // Width and height are the last two fields of a version 0 header and start 76 bytes into the
  // content. Both are 16.16 fixed point, which is why the pixel counts are shifted by 16.
  c.resize(4 + 20 + 52, 0);
  be32(c, static_cast<std::uint32_t>(w) << 16);
  be32(c, static_cast<std::uint32_t>(h) << 16);
  return box("tkhd", c);
}
inline Bytes hdlr(const char* handler) {
  Bytes c{0, 0, 0, 0, 0, 0, 0, 0};
  c.insert(c.end(), handler, handler + 4);
  c.resize(c.size() + 13, 0);
  return box("hdlr", c);
}
inline Bytes stsd_avc1(std::uint16_t w, std::uint16_t h) {
  // In a visual sample entry, 24 bytes come before the 16-bit width and height, and 50 more follow
  // the height. Unlike in tkhd, these are plain pixel counts.
  Bytes entry(24, 0);
  be16(entry, w);
  be16(entry, h);
  entry.resize(entry.size() + 50, 0);
  Bytes c{0, 0, 0, 0};
  be32(c, 1);
  auto e = box("avc1", entry);
  c.insert(c.end(), e.begin(), e.end());
  return box("stsd", c);
}
inline Bytes trak(const char* handler, std::uint16_t tk_w, std::uint16_t tk_h, bool avc1 = false,
                  std::uint16_t avc_w = 0, std::uint16_t avc_h = 0) {
  // Without avc1 the sample table stays empty, so the tkhd size is the only one a reader can find.
  Bytes stbl = box("stbl", avc1 ? stsd_avc1(avc_w, avc_h) : Bytes{});
  Bytes mdia = box("mdia", cat({hdlr(handler), box("minf", stbl)}));
  return box("trak", cat({tkhd(tk_w, tk_h), mdia}));
}

// --- processes ----------------------------------------------------------------

// Runs a shell line of the test's own making; true on exit status 0.
inline bool sh(const std::string& line) {
  return std::system(line.c_str()) == 0;
}

// The output path stands in single quotes for the shell, so it must not contain one itself. extra
// comes after the default encoder options because FFmpeg lets a later option override an earlier
// one, which is how a caller can switch to another codec.
inline bool make_video(const fs::path& out, const std::string& size, double secs, bool audio = true,
                       const std::string& extra = "") {
  // In the C locale: FFmpeg reads "2.000000", never "2,000000".
  char text[64];
  auto written = std::to_chars(text, text + sizeof text, secs, std::chars_format::fixed, 6);
  std::string d(text, written.ptr);
  std::string line = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=" + size + ":rate=10:duration=" + d;
  if (audio) line += " -f lavfi -i sine=frequency=440:duration=" + d + " -c:a aac";
  line += " -c:v libx264 -preset ultrafast -pix_fmt yuv420p " + extra + " '" + out.string() + "'";
  return sh(line);
}

// Zombie children of this process.
inline int zombie_children() {
  int zombies = 0;
  std::string self = std::to_string(::getpid());
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string text;
    if (!std::getline(stat, text)) continue;
    // The process name stands in parentheses and may itself contain spaces or a closing one, so
    // the fields are counted from the last one. Skipping it and the space after it leads to the
    // state, then the parent's pid.
    auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::string state, ppid;
    std::istringstream rest(text.substr(close + 2));
    rest >> state >> ppid;
    if (ppid == self && state == "Z") ++zombies;
  }
  return zombies;
}

// Lists every kind of entry, in no particular order and without descending into directories.
inline std::vector<fs::path> files_in(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

}  // namespace belvaren::test::media_fx
