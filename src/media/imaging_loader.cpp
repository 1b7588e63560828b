// The image codec's calls in the program: each goes to the module loaded, once, from
// beside the executable (imaging_module.hpp says why). Only that folder is looked
// in: it holds the program's own files, and no other path can put code in the
// process.
#include <dlfcn.h>

#include <mutex>
#include <string>

#include "framework/paths.hpp"
#include "media/imaging_module.hpp"

namespace belvaren::media {

namespace {

// Exactly one of the two is filled: either `table` points at a usable module, or it stays null and
// `error` holds the text that the Result-returning calls below hand back.
struct Loaded {
  const ImagingModule* table = nullptr;
  std::string error;
};

// The static local runs the lambda on the first call only, and C++ makes other threads wait for
// it. A failure is remembered just like a success, so a module that could not be loaded is not
// tried again until the program restarts.
const Loaded& loaded() {
  static const Loaded module = [] {
    Loaded out;
    auto dir = paths::resource_dir();
    if (!dir) {
      out.error = "image processing is unavailable: " + dir.error();
      return out;
    }
    std::string file = (*dir / kImagingFile).string();
    // RTLD_NOW resolves the functions the module needs here, so a missing one fails the load
    // instead of a later call. RTLD_LOCAL keeps its symbols out of later lookups by other
    // libraries. The handle is never closed, because the table's pointers lead into the module.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      out.error = "image processing is unavailable: " + std::string(why ? why : file);
      return out;
    }
    auto entry = reinterpret_cast<ImagingEntry>(dlsym(handle, kImagingEntry));
    const ImagingModule* table = entry ? entry() : nullptr;
    // The number is read before any function pointer is used, since those only line up when both
    // sides share the same struct layout; `abi` must therefore stay the first member.
    if (!table || table->abi != kImagingAbi) {
      out.error = "image processing is unavailable: " + file + " belongs to another build";
      return out;
    }
    out.table = table;
    return out;
  }();
  return module;
}

const ImagingModule* table() {
  return loaded().table;
}

}  // namespace

// An image only exists once the module has made it.
std::uint32_t Image::width() const {
  return table()->width(*this);
}
std::uint32_t Image::height() const {
  return table()->height(*this);
}
int Image::bands() const {
  return table()->bands(*this);
}
int Image::sample_bytes() const {
  return table()->sample_bytes(*this);
}
bool Image::is_float() const {
  return table()->is_float(*this);
}

void init_imaging() {
  if (auto* t = table()) t->init();
}

// None can mean that the module did not load as well as that the codec found no orientation.
std::optional<std::uint32_t> read_exif_orientation(std::span<const std::uint8_t> bytes) {
  auto* t = table();
  return t ? t->read_exif_orientation(bytes) : std::nullopt;
}

std::optional<std::uint32_t> read_exif_orientation_file(const std::filesystem::path& path) {
  auto* t = table();
  return t ? t->read_exif_orientation_file(path) : std::nullopt;
}

// Without the module the image comes back as it was passed in, not as an error.
Image apply_exif_orientation(Image image, std::uint32_t orientation) {
  auto* t = table();
  return t ? t->apply_exif_orientation(std::move(image), orientation) : std::move(image);
}

Result<Image> decode_image(std::span<const std::uint8_t> bytes, const ShrinkChooser& shrink) {
  auto* t = table();
  if (!t) return err(loaded().error);
  return t->decode_image(bytes, shrink);
}

Result<Image> resize_exact(const Image& image, std::uint32_t width, std::uint32_t height) {
  auto* t = table();
  if (!t) return err(loaded().error);
  return t->resize_exact(image, width, height);
}

Result<std::vector<std::uint8_t>> encode_jpeg(const Image& image, int quality) {
  auto* t = table();
  if (!t) return err(loaded().error);
  return t->encode_jpeg(image, quality);
}

Result<std::vector<std::uint8_t>> encode_png(const Image& image) {
  auto* t = table();
  if (!t) return err(loaded().error);
  return t->encode_png(image);
}

Result<std::pair<std::uint32_t, std::uint32_t>> read_dimensions_by_extension(const std::filesystem::path& path) {
  auto* t = table();
  if (!t) return err(loaded().error);
  return t->read_dimensions_by_extension(path);
}

}  // namespace belvaren::media
