// Image compression, image thumbnails and image metadata.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lib/unique_fd.hpp"
#include "media/image_codec.hpp"
#include "media/media.hpp"
#include "media/mime.hpp"
#include "media/tempfile.hpp"

namespace belvaren::media {

namespace {

// Files far beyond the decoder's raster limit cannot hold an image we
// accept; refusing them spares reading gigabytes into memory.
constexpr std::uint64_t kMaxInputBytes = 2 * kMaxDecodedBytes;

struct Input {
  std::vector<std::uint8_t> bytes;
  std::uint64_t size = 0;
  bool too_large = false;
  std::uint32_t orientation = 1;  // EXIF, read by read_image_input
};

// Reads a regular file whole, unless it is larger than any image we would
// decode. Never more than the size the file had when opened, so a file
// growing under us cannot run memory out.
Result<Input> read_input(const std::string& path) {
  // Non-blocking open: a FIFO must not hold the call before it is refused.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return err(os_error_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return err(os_error_text(errno));
  if (!S_ISREG(st.st_mode)) return err(S_ISDIR(st.st_mode) ? os_error_text(EISDIR) : std::string("not a regular file"));
  Input in;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size > kMaxInputBytes) {
    in.size = size;
    in.too_large = true;
    return in;
  }
  in.bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  while (got < in.bytes.size()) {
    ssize_t n = ::read(fd.get(), in.bytes.data() + got, in.bytes.size() - got);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return err(os_error_text(errno));
    }
    if (n == 0) break;  // the file shrank: what there was
    got += static_cast<std::size_t>(n);
  }
  in.bytes.resize(got);
  in.size = got;
  return in;
}

// The image file and its EXIF orientation, with the texts both commands fail with.
Result<Input> read_image_input(const std::string& path) {
  auto input = read_input(path);
  if (!input) return err("Failed to read input file: " + input.error());
  if (input->too_large) return err("Failed to decode image: the file is too large to be an image we can decode");
  input->orientation = read_exif_orientation(input->bytes).value_or(1);
  return input;
}

// At most a few decodes at once: each may hold the whole file and a raster of
// up to kMaxDecodedBytes, so many concurrent ones could exhaust memory.
class DecodeSlots {
 public:
  class Held {
   public:
    explicit Held(DecodeSlots& s) : s_(s) {
      std::unique_lock lock(s_.m_);
      s_.cv_.wait(lock, [&] { return s_.free_ > 0; });
      --s_.free_;
    }
    ~Held() {
      {
        std::lock_guard lock(s_.m_);
        ++s_.free_;
      }
      s_.cv_.notify_one();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    DecodeSlots& s_;
  };

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int free_ = kMaxConcurrentDecodes;
};

DecodeSlots& decode_slots() {
  static DecodeSlots slots;
  return slots;
}

bool swaps_sides(std::uint32_t orientation) {
  return orientation >= 5 && orientation <= 8;
}

// Decodes, letting JPEG shrink on load while the stored image stays
// larger than the stored target; `full` receives the size before shrinking.
Result<Image> decode_for_target(
    std::span<const std::uint8_t> bytes, std::uint32_t orientation,
    const std::function<std::pair<std::uint32_t, std::uint32_t>(std::uint32_t, std::uint32_t)>& target,
    std::pair<std::uint32_t, std::uint32_t>& full) {
  bool swap = swaps_sides(orientation);
  bool seen = false;
  auto image = decode_image(bytes, [&](std::uint32_t sw, std::uint32_t sh) {
    seen = true;
    full = {sw, sh};
    std::uint32_t uw = swap ? sh : sw, uh = swap ? sw : sh;
    auto [tw, th] = target(uw, uh);
    if (tw >= uw && th >= uh) return 1;
    std::uint64_t stw = swap ? th : tw, sth = swap ? tw : th;
    // The shrunk image must stay larger than the target, so the final Lanczos3 pass always resamples.
    for (int s : {8, 4, 2})
      if (stw * s < sw && sth * s < sh) return s;
    return 1;
  });
  if (image && !seen) full = {image->width(), image->height()};
  return image;
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t limit) {
  if (std::max(width, height) <= limit) return {width, height};
  double ratio = std::min(static_cast<double>(limit) / width, static_cast<double>(limit) / height);
  return {std::max<std::uint32_t>(1, round_half_away_u32(width * ratio)),
          std::max<std::uint32_t>(1, round_half_away_u32(height * ratio))};
}

std::uint32_t thumbnail_height(std::uint32_t width, std::uint32_t height, std::uint32_t max_width) {
  if (width <= max_width) return height;
  double h = height * (static_cast<double>(max_width) / width);
  // A very wide image still gets a one-pixel-high preview, not an empty one.
  return std::max<std::uint32_t>(1, round_half_away_u32(h));
}

Result<ImageCompression> compress_image(const std::string& input_path, std::uint32_t limit, std::uint8_t quality,
                                        const std::string& format, const std::filesystem::path& temp_dir) {
  DecodeSlots::Held slot(decode_slots());
  auto input = read_image_input(input_path);
  if (!input) return std::move(input).take_error();
  const std::uint32_t orientation = input->orientation;

  std::pair<std::uint32_t, std::uint32_t> full{0, 0};
  auto target = [limit](std::uint32_t w, std::uint32_t h) { return fit_within(w, h, limit); };
  auto decoded = decode_for_target(input->bytes, orientation, target, full);
  if (!decoded) return err("Failed to decode image: " + decoded.error());
  Image upright = apply_exif_orientation(std::move(decoded).value(), orientation);

  std::uint32_t uw = swaps_sides(orientation) ? full.second : full.first;
  std::uint32_t uh = swaps_sides(orientation) ? full.first : full.second;
  auto [tw, th] = fit_within(uw, uh, limit);
  bool png = format == "png";
  const char* encode_failure = png ? "Failed to encode PNG: " : "Failed to encode JPEG: ";
  if (tw != upright.width() || th != upright.height()) {
    auto resized = resize_exact(upright, tw, th);
    if (!resized) return err(encode_failure + resized.error());
    upright = std::move(resized).value();
  }

  auto encoded = png ? encode_png(upright) : encode_jpeg(upright, quality);
  if (!encoded) return err(encode_failure + encoded.error());

  auto file = TempFile::create(temp_dir, "nolka-compressed-", png ? ".png" : ".jpg");
  if (!file) return err("Failed to create temp file: " + file.error());
  std::string path = file->utf8_path();
  if (path.empty()) return err("Invalid temp file path");  // the file goes with `file`
  if (auto w = file->write_all(encoded.value()); !w) return err("Failed to write compressed image: " + w.error());
  if (auto c = file->close(); !c) return err("Failed to write compressed image: " + c.error());
  file->keep();

  ImageCompression out;
  out.output_path = path;
  out.width = tw;
  out.height = th;
  out.original_size = input->size;
  out.compressed_size = encoded->size();
  out.format = png ? "png" : "jpeg";
  return out;
}

Result<Thumbnail> extract_image_thumbnail(const std::string& input_path, std::uint32_t max_width,
                                          const std::filesystem::path& temp_dir) {
  DecodeSlots::Held slot(decode_slots());
  auto input = read_image_input(input_path);
  if (!input) return std::move(input).take_error();
  const std::uint32_t orientation = input->orientation;

  std::pair<std::uint32_t, std::uint32_t> full{0, 0};
  auto target = [max_width](std::uint32_t w, std::uint32_t h) {
    return std::pair{std::min(w, max_width), thumbnail_height(w, h, max_width)};
  };
  auto decoded = decode_for_target(input->bytes, orientation, target, full);
  if (!decoded) return err("Failed to decode image: " + decoded.error());
  Image upright = apply_exif_orientation(std::move(decoded).value(), orientation);

  std::uint32_t uw = swaps_sides(orientation) ? full.second : full.first;
  std::uint32_t uh = swaps_sides(orientation) ? full.first : full.second;
  std::uint32_t tw = std::min(uw, max_width), th = thumbnail_height(uw, uh, max_width);
  if (tw != upright.width() || th != upright.height()) {
    auto resized = resize_exact(upright, tw, th);
    if (!resized) return err("Failed to encode thumbnail: " + resized.error());
    upright = std::move(resized).value();
  }

  auto file = TempFile::create(temp_dir, "nolka-thumbnail-", ".jpg");
  if (!file) return err("Failed to create temp file: " + file.error());
  std::string path = file->utf8_path();
  if (path.empty()) return err("Invalid temp file path");
  auto encoded = encode_jpeg(upright, 75);
  if (!encoded) return err("Failed to encode thumbnail: " + encoded.error());
  if (auto w = file->write_all(encoded.value()); !w) return err("Failed to write thumbnail: " + w.error());
  if (auto c = file->close(); !c) return err("Failed to write thumbnail: " + c.error());
  file->keep();
  return Thumbnail{path, tw, th};
}

Result<MediaMetadata> file_metadata(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return err("Failed to read file metadata: " + os_error_text(errno));
  MediaMetadata meta;
  meta.file_size = static_cast<std::uint64_t>(st.st_size);
  meta.mime_type = mime_type_for_path(path);
  return meta;
}

Result<MediaMetadata> extract_image_metadata(const std::string& path) {
  auto described = file_metadata(path);
  if (!described) return described;
  MediaMetadata& meta = *described;
  auto dims = read_dimensions_by_extension(path);
  if (!dims) return err("Failed to read image dimensions: " + dims.error());
  meta.width = dims->first;
  meta.height = dims->second;
  meta.orientation = read_exif_orientation_file(path);
  return meta;
}

std::uint32_t round_half_away_u32(double value) {
  double r = std::round(value);  // halves away from zero
  if (!(r > 0)) return 0;
  if (r >= 4294967295.0) return 4294967295u;
  return static_cast<std::uint32_t>(r);
}

}  // namespace belvaren::media
