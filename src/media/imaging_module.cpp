// The module's one exported symbol: the codec's table. Everything else in the
// module is hidden, so its calls stay inside it.
#include "media/imaging_module.hpp"

namespace belvaren::media {
namespace {

const ImagingModule kTable{
    kImagingAbi,
    &init_imaging,
    &read_exif_orientation,
    &read_exif_orientation_file,
    &apply_exif_orientation,
    &decode_image,
    &resize_exact,
    &encode_jpeg,
    &encode_png,
    &read_dimensions_by_extension,
    [](const Image& i) { return i.width(); },
    [](const Image& i) { return i.height(); },
    [](const Image& i) { return i.bands(); },
    [](const Image& i) { return i.sample_bytes(); },
    [](const Image& i) { return i.is_float(); },
};

}  // namespace
}  // namespace belvaren::media

extern "C" __attribute__((visibility("default"))) const belvaren::media::ImagingModule* belvaren_imaging_module() {
  return &belvaren::media::kTable;
}
