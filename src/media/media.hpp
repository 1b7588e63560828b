#pragma once
// The blocking routines behind the media_ commands.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "framework/result.hpp"

namespace belvaren::media {

// Image decodes at once: each may hold the whole file and a large raster.
inline constexpr int kMaxConcurrentDecodes = 2;

struct ImageCompression {
  std::string output_path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  std::string format;  // "jpeg" or "png"
};

struct Thumbnail {
  std::string path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct MediaMetadata {
  std::optional<std::uint32_t> width, height;
  std::optional<double> duration_secs;
  std::string mime_type;
  std::uint64_t file_size = 0;
  std::optional<bool> has_audio, has_video;
  std::optional<std::uint32_t> orientation;
};

// Where FFmpeg is looked for first, and where outputs go.
struct MediaPaths {
  std::optional<std::filesystem::path> program_dir;
  std::filesystem::path temp_dir;
  // Replaces the FFmpeg time limits worked out from the input.
  std::optional<std::chrono::milliseconds> ffmpeg_time_limit;
};

// Size that fits within limit x limit keeping proportions (sides at least 1).
std::pair<std::uint32_t, std::uint32_t> fit_within(std::uint32_t width, std::uint32_t height, std::uint32_t limit);
// Height of a thumbnail `max_width` wide (at least 1).
std::uint32_t thumbnail_height(std::uint32_t width, std::uint32_t height, std::uint32_t max_width);

Result<ImageCompression> compress_image(const std::string& input_path, std::uint32_t limit, std::uint8_t quality,
                                        const std::string& format, const std::filesystem::path& temp_dir);
Result<Thumbnail> extract_image_thumbnail(const std::string& input_path, std::uint32_t max_width,
                                          const std::filesystem::path& temp_dir);
// The size and the type by name, which both readers start from.
Result<MediaMetadata> file_metadata(const std::string& path);

Result<MediaMetadata> extract_image_metadata(const std::string& path);

// Seconds from a movie header, truncated to the millisecond; none for timescale 0.
std::optional<double> movie_duration_secs(std::uint64_t duration, std::uint32_t timescale);
Result<MediaMetadata> extract_video_metadata(const std::string& path);

// "1.00", "12.50", "-3.25".
std::string format_seek_time(double secs);
Result<Thumbnail> extract_video_thumbnail(const MediaPaths& paths, const std::string& input_path, double at_secs,
                                          std::uint32_t max_width);

struct VideoPreset {
  std::uint8_t crf;
  std::uint32_t audio_kbps;
  std::uint32_t box_width;
  std::uint32_t box_height;
};
VideoPreset video_preset(const std::optional<std::string>& quality);

struct VideoFit {
  std::uint32_t width;   // target width (even)
  std::uint32_t height;  // target height (even)
  std::string filter;    // scale=W:H or scale=W:-2
};
// Fits a source (0 x 0 when unknown) into the box without enlarging it.
VideoFit fit_video(std::uint32_t src_width, std::uint32_t src_height, std::uint32_t box_width,
                   std::uint32_t box_height);

struct VideoJob {
  std::string input_path;
  std::uint32_t box_width = 0;
  std::uint32_t box_height = 0;
  std::uint8_t crf = 23;
  std::uint32_t audio_kbps = 128;
  bool thumbnail = true;
  double thumbnail_at_secs = 1.0;
};

struct VideoCompression {
  std::string output_path;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t original_size = 0;
  std::uint64_t compressed_size = 0;
  double duration = 0.0;
  std::optional<Thumbnail> thumbnail;
};

Result<VideoCompression> compress_video(const MediaPaths& paths, const VideoJob& job);

}  // namespace belvaren::media
