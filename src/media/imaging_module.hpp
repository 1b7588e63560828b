#pragma once
// The image codec as a module of its own. libvips and its format libraries (some
// forty) cost the program about 30 ms at every start when linked in, before the
// window can open, and most sessions never touch an image: the program loads the
// module from beside its executable on the first image call (imaging_loader.cpp).
// Tests and tools link the codec in (image_codec.cpp).
#include <cstdint>

#include "media/image_codec.hpp"

namespace belvaren::media {

// Changes whenever the table below does: a module of another build is refused.
inline constexpr std::uint32_t kImagingAbi = 1;
inline constexpr const char* kImagingEntry = "belvaren_imaging_module";
inline constexpr const char* kImagingFile = "libbelvaren_imaging.so";

struct ImagingModule {
  std::uint32_t abi;
  void (*init)();
  std::optional<std::uint32_t> (*read_exif_orientation)(std::span<const std::uint8_t>);
  std::optional<std::uint32_t> (*read_exif_orientation_file)(const std::filesystem::path&);
  Image (*apply_exif_orientation)(Image, std::uint32_t);
  Result<Image> (*decode_image)(std::span<const std::uint8_t>, const ShrinkChooser&);
  Result<Image> (*resize_exact)(const Image&, std::uint32_t, std::uint32_t);
  Result<std::vector<std::uint8_t>> (*encode_jpeg)(const Image&, int);
  Result<std::vector<std::uint8_t>> (*encode_png)(const Image&);
  Result<std::pair<std::uint32_t, std::uint32_t>> (*read_dimensions_by_extension)(const std::filesystem::path&);
  std::uint32_t (*width)(const Image&);
  std::uint32_t (*height)(const Image&);
  int (*bands)(const Image&);
  int (*sample_bytes)(const Image&);
  bool (*is_float)(const Image&);
};

using ImagingEntry = const ImagingModule* (*)();

}  // namespace belvaren::media
