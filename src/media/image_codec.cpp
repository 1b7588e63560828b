/*
 * Turns encoded image bytes into upright, resized and re-encoded pictures through libvips, and
 * finds EXIF orientation through exiv2. Decoding picks a loader from the leading bytes, opens the
 * header lazily, checks the raster size, copies the pixels into memory and brings them into a few
 * known layouts. The later steps (turning, resampling, encoding) rely on those layouts and on an
 * image that can be read in any order. libvips and exiv2 are set up once per process by the entry
 * points that start from bytes or a path; the resampler and encoders take an already loaded image
 * and do no setup themselves.
 */
#include "media/image_codec.hpp"

#include <fcntl.h>
#include <unistd.h>
#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <fstream>
#include <mutex>

#include "lib/os_error.hpp"
#include "lib/utf8.hpp"
#include "media/bmp.hpp"

namespace belvaren::media {

namespace {

// libvips keeps one error buffer; take what it says and clear it.
std::string vips_error_text(const char* fallback = "unknown image error") {
  // The copy is allocated by GLib and may be null, so it becomes a std::string first and is then
  // released with g_free, which accepts null.
  char* copy = vips_error_buffer_copy();
  std::string text = copy ? copy : "";
  g_free(copy);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Trailing newlines are already gone here, so a buffer holding nothing but line ends also gets
  // the fallback. Inner newlines become spaces: "a\nb\n" comes out as "a b", one line that callers
  // can append to their own prefix.
  if (text.empty()) text = fallback;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Swallows the log levels it is registered for in init_imaging; failures reach callers through the
// error buffer instead.
void quiet_log(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

enum class Kind { None, Jpeg, Png, Gif, Webp, Tiff, Bmp };

// Judges by content alone, never by file name. Each test checks the length first, so empty or very
// short input falls through to None.
Kind sniff(std::span<const std::uint8_t> b) {
  auto starts = [&](std::initializer_list<std::uint8_t> sig) {
    return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
  };
  if (starts({0xFF, 0xD8, 0xFF})) return Kind::Jpeg;
  if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return Kind::Png;
  if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'})) return Kind::Gif;
  // Bytes 4 to 7 of a RIFF file hold its length, which differs per file, so only the words on
  // either side are compared.
  if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0)
    return Kind::Webp;
  // TIFF comes in two byte orders: "II" stores the number 42 low byte first, "MM" high byte first.
  if (starts({'I', 'I', 0x2A, 0x00}) || starts({'M', 'M', 0x00, 0x2A})) return Kind::Tiff;
  if (bmp::has_signature(b)) return Kind::Bmp;
  return Kind::None;
}

// ISO base media file with a HEIF brand in its file-type box.
bool is_heif(std::span<const std::uint8_t> b) {
  if (b.size() < 16 || std::memcmp(b.data() + 4, "ftyp", 4) != 0) return false;
  // The box length is big-endian. The first byte is widened before its shift because a value of
  // 0x80 or more, moved up 24 bits, would not fit an int; the other three do fit.
  std::uint64_t size = (std::uint64_t(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  // The stated length comes from the file and may exceed what we hold, so it is capped to keep the
  // brand loop inside the span.
  size = std::min<std::uint64_t>(size, b.size());
  auto brand = [&](std::size_t at) {
    return std::memcmp(b.data() + at, "mif1", 4) == 0 || std::memcmp(b.data() + at, "msf1", 4) == 0;
  };
  if (brand(8)) return true;
  // The major brand sits at offset 8 and a version number at 12, so the compatible brands start at
  // 16. A box of 24 bytes is checked at 16 and 20, then the loop ends.
  for (std::size_t at = 16; at + 4 <= size; at += 4)
    if (brand(at)) return true;
  return false;
}

// The containers whose EXIF block we look for; anything else is "no value"
// without handing the bytes to exiv2's other parsers.
bool exif_container(std::span<const std::uint8_t> b) {
  Kind k = sniff(b);
  return k == Kind::Jpeg || k == Kind::Png || k == Kind::Webp || k == Kind::Tiff || is_heif(b);
}

// May throw, since exiv2 reports unreadable metadata by exception; both callers catch everything
// and answer "no value". The number is not limited to 1..8 here, because apply_exif_orientation
// leaves an image unchanged for other values.
std::optional<std::uint32_t> orientation_from(Exiv2::Image::AutoPtr image) {
  if (!image.get()) return std::nullopt;
  image->readMetadata();
  const Exiv2::ExifData& exif = image->exifData();
  // "Exif.Image.*" is IFD0 only; IFD1 is "Exif.Thumbnail.*".
  auto it = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
  if (it == exif.end()) return std::nullopt;
  Exiv2::TypeId type = it->typeId();
  if (type != Exiv2::unsignedByte && type != Exiv2::unsignedShort && type != Exiv2::unsignedLong) return std::nullopt;
  // An entry can exist with no values in it, and then there is no element 0 to read.
  if (it->count() == 0) return std::nullopt;
  long v = it->toLong(0);
  if (v < 0 || static_cast<unsigned long>(v) > 0xFFFFFFFFul) return std::nullopt;
  return static_cast<std::uint32_t>(v);
}

// Size of the raster in the loader's own format, computed from the header without decoding pixels.
// The factors are widened to 64 bits before multiplying, as the product can pass 32 bits. 10000 x
// 10000 RGB needs 300,000,000 bytes with 8-bit samples and passes the limit; with 16-bit samples
// it needs 600,000,000 and is refused.
std::uint64_t raster_bytes(VipsImage* im) {
  return static_cast<std::uint64_t>(vips_image_get_width(im)) * static_cast<std::uint64_t>(vips_image_get_height(im)) *
         static_cast<std::uint64_t>(vips_image_get_bands(im)) * vips_format_sizeof(vips_image_get_format(im));
}

// Lazily opens the content with the loader its signature names (header only).
Result<Image> open_lazy(std::span<const std::uint8_t> bytes, Kind kind, int shrink) {
  VipsImage* out = nullptr;
  int rc = -1;
  // libvips reads from this memory without copying it, so the caller's bytes must outlive the
  // returned image until materialise has run.
  const void* data = bytes.data();
  std::size_t size = bytes.size();
  switch (kind) {
    case Kind::Jpeg:
      // The shrink factor exists only for JPEG; the other loaders ignore the parameter. As with
      // them, fail_on turns damaged content into an error instead of a partly filled picture, and
      // sequential access means the pixels can be read only once, top to bottom.
      rc = vips_jpegload_buffer(const_cast<void*>(data), size, &out, "shrink", shrink, "fail_on", VIPS_FAIL_ON_ERROR,
                                "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
      break;
    case Kind::Png:
      rc = vips_pngload_buffer(const_cast<void*>(data), size, &out, "fail_on", VIPS_FAIL_ON_ERROR, "access",
                               VIPS_ACCESS_SEQUENTIAL, nullptr);
      break;
    case Kind::Gif:
      rc = vips_gifload_buffer(const_cast<void*>(data), size, &out, "fail_on", VIPS_FAIL_ON_ERROR, "access",
                               VIPS_ACCESS_SEQUENTIAL, nullptr);
      break;
    case Kind::Webp:
      rc = vips_webpload_buffer(const_cast<void*>(data), size, &out, "fail_on", VIPS_FAIL_ON_ERROR, "access",
                                VIPS_ACCESS_SEQUENTIAL, nullptr);
      break;
    case Kind::Tiff:
      rc = vips_tiffload_buffer(const_cast<void*>(data), size, &out, "fail_on", VIPS_FAIL_ON_ERROR, "access",
                                VIPS_ACCESS_SEQUENTIAL, nullptr);
      break;
    default:
      return err("unsupported image format");
  }
  if (rc != 0) return err(vips_error_text("cannot read the image header"));
  return Image(out);
}

// Runs one libvips operation that writes its output through `out`.
template <class Op>
Result<Image> run_op(Op&& op) {
  // On success the operation hands over a new reference, which Image then owns. The output keeps
  // its inputs alive inside libvips, so callers may drop or overwrite the source image afterwards.
  VipsImage* out = nullptr;
  if (op(&out) != 0) return err(vips_error_text());
  return Image(out);
}

// Brings any loaded image into the layouts we work with.
Result<Image> normalise(Image image) {
  VipsImage* in = image.get();
  VipsInterpretation interp = vips_image_get_interpretation(in);
  // These colour spaces have channels that do not mean red, green and blue, so they are converted
  // before bands are counted or retagged below.
  if (interp == VIPS_INTERPRETATION_CMYK || interp == VIPS_INTERPRETATION_LAB || interp == VIPS_INTERPRETATION_LABS ||
      interp == VIPS_INTERPRETATION_LCH || interp == VIPS_INTERPRETATION_XYZ || interp == VIPS_INTERPRETATION_YXY ||
      interp == VIPS_INTERPRETATION_CMC || interp == VIPS_INTERPRETATION_HSV) {
    auto r = run_op([&](VipsImage** out) { return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr); });
    if (!r) return r;
    image = std::move(r).value();
  }
  // Four bands is the most our layouts know; the extra ones are cut off the end.
  if (image.bands() > 4) {
    auto r = run_op([&](VipsImage** out) { return vips_extract_band(image.get(), out, 0, "n", 4, nullptr); });
    if (!r) return r;
    image = std::move(r).value();
  }
  // Read from the current image and not the loaded one, since the colour conversion above can
  // change the sample format.
  VipsBandFormat fmt = vips_image_get_format(image.get());
  VipsBandFormat want = fmt;
  switch (fmt) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_USHORT:
    case VIPS_FORMAT_FLOAT:
      break;
    case VIPS_FORMAT_CHAR:
    case VIPS_FORMAT_SHORT:
    case VIPS_FORMAT_INT:
    case VIPS_FORMAT_UINT:
      want = VIPS_FORMAT_USHORT;
      break;
    case VIPS_FORMAT_DOUBLE:
      want = VIPS_FORMAT_FLOAT;
      break;
    default:
      return err("unsupported sample format");
  }
  if (want != fmt) {
    auto r = run_op([&](VipsImage** out) { return vips_cast(image.get(), out, want, nullptr); });
    if (!r) return r;
    image = std::move(r).value();
  }
  // Float samples only come as RGB or RGBA.
  if (want == VIPS_FORMAT_FLOAT && image.bands() <= 2) {
    VipsImage* grey = nullptr;
    if (vips_extract_band(image.get(), &grey, 0, nullptr)) return err(vips_error_text());
    Image g(grey);
    // Grey is repeated to form RGB, so grey plus alpha becomes the four bands grey, grey, grey,
    // alpha. The vector only borrows its pointers; g and alpha have to stay in scope until the
    // join has been called.
    std::vector<VipsImage*> parts{g.get(), g.get(), g.get()};
    Image alpha;
    if (image.bands() == 2) {
      VipsImage* a = nullptr;
      if (vips_extract_band(image.get(), &a, 1, nullptr)) return err(vips_error_text());
      alpha = Image(a);
      parts.push_back(alpha.get());
    }
    auto r = run_op(
        [&](VipsImage** out) { return vips_bandjoin(parts.data(), out, static_cast<int>(parts.size()), nullptr); });
    if (!r) return r;
    image = std::move(r).value();
  }
  VipsInterpretation tag;
  bool grey = image.bands() <= 2;
  if (want == VIPS_FORMAT_USHORT)
    tag = grey ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16;
  else if (want == VIPS_FORMAT_FLOAT)
    tag = VIPS_INTERPRETATION_scRGB;
  else
    tag = grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB;
  // Only the label changes here, not the samples. It has to match the band count and format
  // settled above, because later libvips steps interpret the pixels by it.
  return run_op([&](VipsImage** out) { return vips_copy(image.get(), out, "interpretation", tag, nullptr); });
}

// Pixels are actually decoded here, so damage behind a valid header shows up as this error. The
// copy also frees the image from the input bytes and from the sequential loader, which rotation
// needs as it reads rows out of order.
Result<Image> materialise(Image image) {
  VipsImage* mem = vips_image_copy_memory(image.get());
  if (!mem) return err(vips_error_text("cannot decode the image"));
  return Image(mem);
}

Result<Image> decode_bmp(std::span<const std::uint8_t> bytes) {
  auto px = bmp::decode(bytes, kMaxDecodedBytes);
  if (!px) return std::move(px).take_error();
  // libvips takes its own copy, so the decoded buffer may go when this function returns.
  VipsImage* im = vips_image_new_from_memory_copy(px->data.data(), px->data.size(), static_cast<int>(px->width),
                                                  static_cast<int>(px->height), px->bands, VIPS_FORMAT_UCHAR);
  if (!im) return err(vips_error_text());
  Image image(im);
  return run_op([&](VipsImage** out) {
    return vips_copy(image.get(), out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  });
}

// 8-bit grey or RGB without alpha, for JPEG.
Result<Image> to_8bit_opaque(const Image& image) {
  VipsImage* cur = image.get();
  // The caller keeps its image, while Image releases one reference when destroyed; the extra
  // reference taken here balances that.
  g_object_ref(cur);
  Image held(cur);
  int bands = held.bands();
  if (bands == 2 || bands == 4) {
    // Alpha is the last band, so keeping bands - 1 turns 4 into 3 and 2 into 1. The colour under
    // transparent pixels stays as stored.
    auto r = run_op([&](VipsImage** out) { return vips_extract_band(held.get(), out, 0, "n", bands - 1, nullptr); });
    if (!r) return r;
    held = std::move(r).value();
  }
  VipsBandFormat fmt = vips_image_get_format(held.get());
  if (fmt != VIPS_FORMAT_UCHAR) {
    // Maps the full range onto 0..255: a 16-bit 65535 divided by 257 gives 255, and a float 1.0
    // times 255 gives the same.
    double scale = fmt == VIPS_FORMAT_USHORT ? 1.0 / 257.0 : 255.0;
    auto r = run_op([&](VipsImage** out) { return vips_linear1(held.get(), out, scale, 0.0, "uchar", TRUE, nullptr); });
    if (!r) return r;
    held = std::move(r).value();
  }
  return run_op([&](VipsImage** out) {
    return vips_copy(held.get(), out, "interpretation",
                     held.bands() == 1 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB, nullptr);
  });
}

// Shared end of both encoders. The result code is checked before the buffer is touched, and
// libvips' GLib allocation is released once its content is copied.
Result<std::vector<std::uint8_t>> take_buffer(int rc, void* buf, std::size_t len) {
  if (rc != 0) return err(vips_error_text("cannot encode the image"));
  std::vector<std::uint8_t> bytes(static_cast<std::uint8_t*>(buf), static_cast<std::uint8_t*>(buf) + len);
  g_free(buf);
  return bytes;
}

}  // namespace

// This and the accessors below pass the pointer straight to libvips, so they need a non-empty
// Image.
std::uint32_t Image::width() const {
  return static_cast<std::uint32_t>(vips_image_get_width(image_));
}
std::uint32_t Image::height() const {
  return static_cast<std::uint32_t>(vips_image_get_height(image_));
}
int Image::bands() const {
  return vips_image_get_bands(image_);
}
int Image::sample_bytes() const {
  return static_cast<int>(vips_format_sizeof(vips_image_get_format(image_)));
}
bool Image::is_float() const {
  return vips_band_format_isfloat(vips_image_get_format(image_));
}

void init_imaging() {
  static std::once_flag once;
  // Threads that arrive during the first call wait until the setup is complete, so none can use a
  // half-configured library. g_error ends the process, as nothing here works without libvips.
  std::call_once(once, [] {
    if (VIPS_INIT("belvaren")) g_error("libvips failed to start");
    // Every image is processed once; caching operations only holds memory.
    vips_cache_set_max(0);
    vips_cache_set_max_mem(0);
    vips_cache_set_max_files(0);
    // Only the loaders we call by name run, and none of the untrusted ones.
    vips_block_untrusted_set(TRUE);
    g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO),
                      quiet_log, nullptr);
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize();
    // Lets exiv2 open the HEIF files that is_heif admits.
    Exiv2::enableBMFF(true);
  });
}

std::optional<std::uint32_t> read_exif_orientation(std::span<const std::uint8_t> bytes) {
  init_imaging();
  if (!exif_container(bytes)) return std::nullopt;
  try {
    // exiv2 reads the span in place, and the lookup is finished before this returns.
    return orientation_from(Exiv2::ImageFactory::open(bytes.data(), static_cast<long>(bytes.size())));
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::uint32_t> read_exif_orientation_file(const std::filesystem::path& path) {
  init_imaging();
  // Only the first 64 bytes decide whether exiv2 sees the file at all. A shorter file is judged on
  // the count actually read, and the stream is closed before exiv2 opens the path again.
  std::array<std::uint8_t, 64> head{};
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    if (!exif_container(std::span(head.data(), static_cast<std::size_t>(in.gcount())))) return std::nullopt;
  }
  try {
    // A plain file reader: the path is never taken for a URL.
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(path.string()));
    return orientation_from(Exiv2::ImageFactory::open(std::move(io)));
  } catch (...) {
    return std::nullopt;
  }
}

Image apply_exif_orientation(Image image, std::uint32_t orientation) {
  // A failed operation gives back its input unturned, and the error text is cleared so that it
  // cannot show up in a later, unrelated message.
  auto step = [](Image in, auto&& op) -> Image {
    VipsImage* out = nullptr;
    if (op(in.get(), &out) != 0) {
      vips_error_clear();
      return in;
    }
    return Image(out);
  };
  auto flip_h = [](VipsImage* in, VipsImage** out) { return vips_flip(in, out, VIPS_DIRECTION_HORIZONTAL, nullptr); };
  auto flip_v = [](VipsImage* in, VipsImage** out) { return vips_flip(in, out, VIPS_DIRECTION_VERTICAL, nullptr); };
  auto rot = [](VipsAngle a) { return [a](VipsImage* in, VipsImage** out) { return vips_rot(in, out, a, nullptr); }; };
  switch (orientation) {
    case 2:
      return step(std::move(image), flip_h);
    case 3:
      return step(std::move(image), rot(VIPS_ANGLE_D180));
    case 4:
      return step(std::move(image), flip_v);
    case 5:
      // Mirroring sends (x, y) to (w-1-x, y), and the 270 degree clockwise turn then lands it on
      // (y, x): rows and columns swap. Values 5 to 8 all exchange width and height, so 40 x 30
      // comes out as 30 x 40.
      return step(step(std::move(image), flip_h), rot(VIPS_ANGLE_D270));
    case 6:
      return step(std::move(image), rot(VIPS_ANGLE_D90));
    case 7:
      return step(step(std::move(image), flip_h), rot(VIPS_ANGLE_D90));
    case 8:
      return step(std::move(image), rot(VIPS_ANGLE_D270));
    default:
      return image;
  }
}

Result<Image> decode_image(std::span<const std::uint8_t> bytes, const ShrinkChooser& shrink) {
  init_imaging();
  Kind kind = sniff(bytes);
  if (kind == Kind::None) return err("the content is not a supported image format");
  // BMP goes to our own reader, which gets the size limit passed in; the shrink chooser is not
  // called on this path.
  if (kind == Kind::Bmp) return decode_bmp(bytes);

  // The first open is at full size, so both the limit and the chooser see the stored dimensions. A
  // JPEG over the limit is refused even if shrinking would have brought it under.
  auto lazy = open_lazy(bytes, kind, 1);
  if (!lazy) return lazy;
  if (raster_bytes(lazy->get()) > kMaxDecodedBytes)
    return err("image needs " + std::to_string(raster_bytes(lazy->get())) + " bytes, over the 512 MiB memory limit");
  if (kind == Kind::Jpeg && shrink) {
    int factor = shrink(lazy->width(), lazy->height());
    // Any other answer keeps the full-size image. With factor 4 the file is opened again and a
    // stored 4000 x 3000 decodes as 1000 x 750, saving most of the time and memory.
    if (factor == 2 || factor == 4 || factor == 8) {
      lazy = open_lazy(bytes, kind, factor);
      if (!lazy) return lazy;
    }
  }
  auto mem = materialise(std::move(lazy).value());
  if (!mem) return mem;
  return normalise(std::move(mem).value());
}

Result<Image> resize_exact(const Image& image, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return err("cannot resample to a zero size");
  // Each axis gets its own scale, because whole-pixel targets rarely keep the exact ratio. 1000 x
  // 750 to 900 x 675 gives 0.9 for both, while a height of 1 forced on a very wide image does not
  // match its width.
  double hscale = static_cast<double>(width) / image.width();
  double vscale = static_cast<double>(height) / image.height();
  VipsImage* out = nullptr;
  if (vips_resize(image.get(), &out, hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) != 0)
    return err(vips_error_text("cannot resample the image"));
  Image resized(out);
  if (resized.width() == width && resized.height() == height) return resized;
  // Rounding inside the resampler can land one pixel off: pad or trim the edge.
  VipsImage* fixed = nullptr;
  // The top left corner stays put, so only the right and bottom edges change. A result 99 wide for
  // a target of 100 has its last column repeated; one of 101 loses it.
  if (vips_gravity(resized.get(), &fixed, VIPS_COMPASS_DIRECTION_NORTH_WEST, static_cast<int>(width),
                   static_cast<int>(height), "extend", VIPS_EXTEND_COPY, nullptr) != 0)
    return err(vips_error_text("cannot resample the image"));
  return Image(fixed);
}

Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality) {
  // Callers may pass any number: 0 becomes 1 and 255 becomes 100.
  int q = std::clamp(quality, 1, 100);
  auto flat = to_8bit_opaque(image);
  if (!flat) return std::move(flat).take_error();
  void* buf = nullptr;
  std::size_t len = 0;
  // Stripping metadata also removes the orientation tag. Callers have already turned the pixels,
  // and a viewer obeying a leftover tag would turn them a second time.
  int rc = vips_jpegsave_buffer(flat->get(), &buf, &len, "Q", q, "strip", TRUE, nullptr);
  return take_buffer(rc, buf, len);
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  if (image.is_float()) return err("floating-point samples cannot be written as PNG");
  void* buf = nullptr;
  std::size_t len = 0;
  // Floats were refused above, so samples are one or two bytes wide here and the depth follows
  // them without loss.
  int depth = image.sample_bytes() == 2 ? 16 : 8;
  int rc = vips_pngsave_buffer(image.get(), &buf, &len, "strip", TRUE, "bitdepth", depth, "interlace", FALSE, nullptr);
  return take_buffer(rc, buf, len);
}

Result<std::pair<std::uint32_t, std::uint32_t>> read_dimensions_by_extension(const std::filesystem::path& path) {
  init_imaging();
  // The extension includes its dot, which substr drops: "photo.JPG" gives "jpg". Content is not
  // sniffed here, so a PNG named .jpg goes to the JPEG reader and fails.
  std::string ext = path.has_extension() ? ascii_lower(path.extension().string().substr(1)) : std::string();
  Kind kind = Kind::None;
  if (ext == "jpg" || ext == "jpeg")
    kind = Kind::Jpeg;
  else if (ext == "png")
    kind = Kind::Png;
  else if (ext == "gif")
    kind = Kind::Gif;
  else if (ext == "webp")
    kind = Kind::Webp;
  else if (ext == "tif" || ext == "tiff")
    kind = Kind::Tiff;
  else if (ext == "bmp")
    kind = Kind::Bmp;
  if (kind == Kind::None) return err("no image reader for the extension \"" + ext + "\"");

  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return err(os_error_text(errno));
  if (kind == Kind::Bmp) {
    std::array<std::uint8_t, 256> head{};
    ssize_t n = ::read(fd, head.data(), head.size());
    ::close(fd);
    if (n < 0) return err(errno_message(errno));
    // A file shorter than the buffer yields a shorter span, possibly an empty one, and the header
    // reader sees only bytes really read.
    auto h = bmp::read_header(std::span(head.data(), static_cast<std::size_t>(n)));
    if (!h) return std::move(h).take_error();
    return std::pair{h->width, h->height};
  }
  VipsSource* source = vips_source_new_from_descriptor(fd);  // dups the descriptor
  ::close(fd);
  if (!source) return err(vips_error_text());
  VipsImage* out = nullptr;
  int rc = -1;
  switch (kind) {
    case Kind::Jpeg:
      // As with the loaders below, opening reads the header and leaves the pixels undecoded, so no
      // raster limit is needed here.
      rc = vips_jpegload_source(source, &out, nullptr);
      break;
    case Kind::Png:
      rc = vips_pngload_source(source, &out, nullptr);
      break;
    case Kind::Gif:
      rc = vips_gifload_source(source, &out, nullptr);
      break;
    case Kind::Webp:
      rc = vips_webpload_source(source, &out, nullptr);
      break;
    case Kind::Tiff:
      rc = vips_tiffload_source(source, &out, nullptr);
      break;
    default:
      break;
  }
  // Our reference is dropped on success and failure alike; an opened image holds its own.
  g_object_unref(source);
  if (rc != 0) return err(vips_error_text("cannot read the image header"));
  Image header(out);
  // These are the stored sides, with orientation not applied; extract_image_metadata reports the
  // orientation next to them.
  return std::pair{header.width(), header.height()};
}

}  // namespace belvaren::media
