#pragma once
// Image decoding, orientation, resampling and encoding on top of libvips
// (plus our own BMP reader), and the EXIF orientation lookup through exiv2.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/result.hpp"

typedef struct _VipsImage VipsImage;

namespace belvaren::media {

// Largest decoded raster we accept for one image.
inline constexpr std::uint64_t kMaxDecodedBytes = 512ull * 1024 * 1024;

// One owned reference to a libvips image.
class Image {
 public:
  Image() = default;
  explicit Image(VipsImage* image) : image_(image) {}
  ~Image();
  Image(Image&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  VipsImage* get() const { return image_; }
  explicit operator bool() const { return image_ != nullptr; }
  std::uint32_t width() const;
  std::uint32_t height() const;
  int bands() const;
  // Bytes per sample: 1, 2 or 4 (float).
  int sample_bytes() const;
  bool is_float() const;

 private:
  VipsImage* image_ = nullptr;
};

// Starts libvips and exiv2 once per process; safe from any thread.
void init_imaging();

// The EXIF Orientation of IFD0 (BYTE, SHORT or LONG, first value), or none.
std::optional<std::uint32_t> read_exif_orientation(std::span<const std::uint8_t> bytes);
// Same rule, reading the file itself (only its EXIF-bearing parts).
std::optional<std::uint32_t> read_exif_orientation_file(const std::filesystem::path& path);

// Turns the image upright; 1 and values outside 1..8 leave it unchanged.
Image apply_exif_orientation(Image image, std::uint32_t orientation);

// Called with the stored (not yet oriented) size; answers the JPEG
// shrink-on-load factor that may be used (1, 2, 4 or 8).
using ShrinkChooser = std::function<int(std::uint32_t width, std::uint32_t height)>;

// Decodes JPEG, PNG, GIF, WebP, TIFF or BMP content recognised by its leading
// bytes into memory, in one of the layouts grey, grey+alpha, RGB, RGBA with
// 8- or 16-bit samples, or RGB/RGBA with float samples. Refuses rasters over
// kMaxDecodedBytes. The error is the decoder's description.
Result<Image> decode_image(std::span<const std::uint8_t> bytes, const ShrinkChooser& shrink = {});

// Lanczos3 resampling to exactly width x height (both at least 1).
Result<Image> resize_exact(const Image& image, std::uint32_t width, std::uint32_t height);

// JPEG at quality 1..100 (held there), 8-bit grey or RGB, alpha dropped, no metadata.
Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality);
// Lossless PNG in the image's own layout and depth, no metadata; float images are refused.
Result<std::vector<std::uint8_t>> encode_png(const Image& image);

// Width and height from the header only, the reader chosen by the file's
// extension (jpg, jpeg, png, gif, webp, tif, tiff, bmp; letter case ignored).
Result<std::pair<std::uint32_t, std::uint32_t>> read_dimensions_by_extension(const std::filesystem::path& path);

// Whole-pixel size arithmetic shared by compression and thumbnails.
std::uint32_t round_half_away_u32(double value);

}  // namespace belvaren::media
