// Video metadata (our MP4 box reader), video thumbnails and video
// compression (the external FFmpeg program).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "lib/unique_fd.hpp"
#include "media/ffmpeg.hpp"
#include "media/image_codec.hpp"
#include "media/media.hpp"
#include "media/mime.hpp"
#include "media/mp4.hpp"
#include "media/tempfile.hpp"

namespace belvaren::media {

namespace {

// A nonzero signal takes precedence, since a process ended by a signal has no exit status of its
// own.
std::string exit_description(const FfmpegOutcome& run) {
  if (run.signal) return "FFmpeg was ended by signal " + std::to_string(run.signal);
  return "FFmpeg exited with status " + std::to_string(run.exit_status);
}

// The launcher's errors come first, followed by FFmpeg's own.
std::vector<std::string> collected_errors(const FfmpegOutcome& run) {
  std::vector<std::string> all = run.launcher_errors;
  all.insert(all.end(), run.ffmpeg_errors.begin(), run.ffmpeg_errors.end());
  return all;
}

// A closed file for FFmpeg to write over, named in UTF-8; it removes itself unless kept.
Result<TempFile> ffmpeg_output(const std::filesystem::path& dir, std::string_view prefix, std::string_view suffix) {
  auto file = TempFile::create(dir, prefix, suffix);
  if (!file) return err("Failed to create temp file: " + file.error());
  // The path is passed to FFmpeg and returned to callers as text, so a name that is not UTF-8 is
  // refused here; `file` deletes the new file on the way out.
  if (file->utf8_path().empty()) return err("Invalid temp file path");
  if (auto c = file->close(); !c) return err("Failed to persist temp file: " + c.error());
  return file;
}

// Clears the lowest bit, rounding down: 405 becomes 404, and 1 becomes 0.
std::uint32_t even(std::uint32_t v) {
  return v & ~1u;
}

}  // namespace

std::optional<double> movie_duration_secs(std::uint64_t duration, std::uint32_t timescale) {
  if (timescale == 0) return std::nullopt;
  // 123456 units at 90000 per second give 1371 ms, the fraction being dropped, and so 1.371
  // seconds.
  std::uint64_t millis = (duration * 1000u) / timescale;  // product wraps modulo 2^64
  std::uint64_t nanos = (millis % 1000) * 1000000u;
  return static_cast<double>(millis / 1000) + static_cast<double>(nanos) / 1e9;
}

Result<MediaMetadata> extract_video_metadata(const std::string& path) {
  auto described = file_metadata(path);
  if (!described) return described;
  MediaMetadata& meta = *described;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return err("Failed to open video file: " + os_error_text(errno));
  auto movie = mp4::read_header(fd.get(), meta.file_size);
  fd.reset();
  if (!movie) return meta;  // not a readable ISO media file: every other field stays null

  meta.duration_secs = movie_duration_secs(movie->duration, movie->timescale);
  // Set to false only now that the header was read: an empty value means unknown, false means that
  // no such track was found.
  meta.has_audio = false;
  meta.has_video = false;
  for (const auto& track : movie->tracks) {
    std::string_view kind(track.handler.data(), 4);
    if (kind == "soun") {
      meta.has_audio = true;
    } else if (kind == "vide") {
      meta.has_video = true;
      // The first video track decides the size, even when it is 0 x 0.
      if (!meta.width) {
        meta.width = track.width;
        meta.height = track.height;
      }
    }
  }
  return meta;
}

std::string format_seek_time(double secs) {
  // Written in the C locale whatever the user's: FFmpeg reads "1.00", never "1,00".
  char buf[512];
  // The buffer holds even the largest double, whose 309 digits, sign and two decimals need 313
  // characters.
  auto r = std::to_chars(buf, buf + sizeof buf, secs, std::chars_format::fixed, 2);
  if (r.ec != std::errc()) return "0.00";
  return std::string(buf, r.ptr);
}

// Reserves an output file, has FFmpeg write one frame into it, and keeps it only after its
// dimensions could be read.
Result<Thumbnail> extract_video_thumbnail(const MediaPaths& paths, const std::string& input_path, double at_secs,
                                          std::uint32_t max_width) {
  auto file = ffmpeg_output(paths.temp_dir, "nolka-thumbnail-video-", ".jpg");
  if (!file) return std::move(file).take_error();
  const std::string out_path = file->utf8_path();
  // From here `file` still removes the preview when the call fails: a failed
  // call hands back no path, so nobody could ever clean it up.

  FfmpegCommand cmd(locate_ffmpeg(paths.program_dir));
  cmd.input(input_path);
  cmd.arg("-ss").arg(format_seek_time(at_secs));
  cmd.arg("-vframes").arg("1");
  // A height of -1 lets FFmpeg work it out from the width and the source's proportions.
  cmd.arg("-vf").arg("scale=" + std::to_string(max_width) + ":-1");
  cmd.arg("-q:v").arg("2");
  // The output file already exists, because its name was reserved by creating it; -y lets FFmpeg
  // overwrite it without asking.
  cmd.arg("-y").arg(out_path);
  struct stat in_st {};
  // An input that cannot be examined counts as 0 bytes for the limit; reporting it is left to the
  // FFmpeg run.
  auto limit = paths.ffmpeg_time_limit.value_or(thumbnail_time_limit(
      at_secs, ::stat(input_path.c_str(), &in_st) == 0 ? static_cast<std::uint64_t>(in_st.st_size) : 0));
  cmd.time_limit(limit);
  auto run = cmd.run();
  if (!run) return err("Failed to spawn FFmpeg for thumbnail: " + run.error());
  // `file` removes what FFmpeg wrote so far.
  if (run->timed_out) return err("FFmpeg thumbnail extraction failed: " + timeout_text(limit));
  if (!run->launcher_errors.empty()) return err("Failed to read FFmpeg output: " + run->launcher_errors.front());

  struct stat st {};
  if (::stat(out_path.c_str(), &st) != 0) return err("FFmpeg thumbnail extraction produced no output");
  if (!run->succeeded())
    return err("Failed to read thumbnail dimensions: " + exit_description(*run) +
               ". FFmpeg errors: " + format_error_list(collected_errors(*run)));
  auto dims = read_dimensions_by_extension(out_path);
  if (!dims) return err("Failed to read thumbnail dimensions: " + dims.error());
  // Comes after the last error return, so every failure above still deletes the file.
  file->keep();
  return Thumbnail{out_path, dims->first, dims->second};
}

// A missing or unknown quality gets the middle preset. A lower crf means better quality and a
// larger file.
VideoPreset video_preset(const std::optional<std::string>& quality) {
  if (quality && *quality == "high") return {20, 192, 1920, 1080};
  if (quality && *quality == "low") return {28, 64, 640, 480};
  return {23, 128, 1280, 720};
}

// Clamps the width first, then the height, always using the source's own aspect so that rounding
// does not add up. 1080 x 1920 in a 1280 x 720 box passes the width check, then becomes 405 x 720
// and finally 404 x 720.
VideoFit fit_video(std::uint32_t w, std::uint32_t h, std::uint32_t box_w, std::uint32_t box_h) {
  if (w != 0 && h != 0) {
    double aspect = static_cast<double>(w) / static_cast<double>(h);
    std::uint32_t tw = w, th = h;
    if (w > box_w) {
      th = round_half_away_u32(box_w / aspect);
      tw = box_w;
    }
    // Tests the height after the width clamp: 2000 x 1500 in 1280 x 720 is first 1280 x 960, then
    // 960 x 720.
    if (th > box_h) {
      tw = round_half_away_u32(aspect * box_h);
      th = box_h;
    }
    // Even sides for the encoder; a sliver rounds up to 2 rather than down to 0.
    tw = std::max<std::uint32_t>(2, even(tw));
    th = std::max<std::uint32_t>(2, even(th));
    return {tw, th, "scale=" + std::to_string(tw) + ":" + std::to_string(th)};
  }
  std::uint32_t tw = even(box_w), th = even(box_h);
  return {tw, th, "scale=" + std::to_string(tw) + ":-2"};
}

// Measures the source, encodes it into a reserved file, checks the result and then measures that.
// Problems with reading metadata or making the preview do not fail the call.
Result<VideoCompression> compress_video(const MediaPaths& paths, const VideoJob& job) {
  struct stat st {};
  if (::stat(job.input_path.c_str(), &st) != 0) return err("Failed to read file: " + os_error_text(errno));
  VideoCompression out;
  out.original_size = static_cast<std::uint64_t>(st.st_size);

  std::uint32_t src_w = 0, src_h = 0;
  double src_duration = 0.0;
  // Without metadata the zeros remain, so the fit uses the box width alone and the time limit gets
  // a duration of 0.
  if (auto meta = extract_video_metadata(job.input_path)) {
    src_w = meta->width.value_or(0);
    src_h = meta->height.value_or(0);
    src_duration = meta->duration_secs.value_or(0.0);
  }
  VideoFit fit = fit_video(src_w, src_h, job.box_width, job.box_height);

  auto file = ffmpeg_output(paths.temp_dir, "nolka-compressed-video-", ".mp4");
  if (!file) return std::move(file).take_error();
  const std::string out_path = file->utf8_path();

  FfmpegCommand cmd(locate_ffmpeg(paths.program_dir));
  cmd.input(job.input_path);
  cmd.arg("-c:v").arg("libx264").arg("-preset").arg("medium");
  cmd.arg("-crf").arg(std::to_string(job.crf));
  cmd.arg("-vf").arg(fit.filter);
  cmd.arg("-c:a").arg("aac").arg("-b:a").arg(std::to_string(job.audio_kbps) + "k");
  // Moves the movie header to the front of the file, so playback can start before all of it has
  // arrived.
  cmd.arg("-movflags").arg("+faststart");
  cmd.arg("-y").arg(out_path);
  auto limit = paths.ffmpeg_time_limit.value_or(compression_time_limit(src_duration, out.original_size));
  cmd.time_limit(limit);
  auto run = cmd.run();
  if (!run) return err("Failed to spawn FFmpeg: " + run.error());
  // `file` removes the partial output.
  if (run->timed_out) return err("Compression failed — " + timeout_text(limit));

  // The output checks list only the launcher's own error events; FFmpeg's
  // log lines go with the exit-status failure below.
  std::string errors = format_error_list(run->launcher_errors);
  struct stat ost {};
  if (::stat(out_path.c_str(), &ost) != 0)
    return err("Compression failed — output not found: " + os_error_text(errno) + ". FFmpeg errors: " + errors);
  // The file was created empty before FFmpeg ran, so its existence alone does not show that
  // anything was written.
  if (ost.st_size == 0) return err("Compression produced empty file. FFmpeg errors: " + errors);
  // A failed encode may still have left bytes: that is no result to hand out.
  if (!run->succeeded())
    return err("Compression failed — " + exit_description(*run) +
               ". FFmpeg errors: " + format_error_list(collected_errors(*run)));
  out.compressed_size = static_cast<std::uint64_t>(ost.st_size);
  // No error is returned below this point, so the kept file always reaches the caller through
  // `output_path`.
  file->keep();
  out.output_path = out_path;

  out.width = fit.width;
  out.height = fit.height;
  out.duration = src_duration;
  // Values read from the finished file replace the planned ones, which matters most for the height
  // when the source size was unknown.
  if (auto meta = extract_video_metadata(out_path)) {
    if (meta->width) out.width = *meta->width;
    if (meta->height) out.height = *meta->height;
    if (meta->duration_secs) out.duration = *meta->duration_secs;
  }

  if (job.thumbnail) {
    // Taken from the compressed file, not the source. A failure is only logged, and `thumbnail`
    // stays empty.
    auto thumb = extract_video_thumbnail(paths, out_path, job.thumbnail_at_secs, 320);
    if (thumb)
      out.thumbnail = std::move(thumb).value();
    else
      std::fprintf(stderr, "[FFmpeg] Thumbnail generation failed: %s\n", thumb.error().c_str());
  }
  return out;
}

}  // namespace belvaren::media
