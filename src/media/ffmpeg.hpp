#pragma once
// Runs the external FFmpeg program: found beside our executable, else on
// PATH; started from an argument vector (no shell) with only the three
// standard streams inherited; its output drained and the child reaped.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/result.hpp"

namespace belvaren::media {

// `ffmpeg` in `program_dir` when it is there, else the first executable
// `ffmpeg` on PATH (empty entries skipped, so never the current folder).
std::optional<std::filesystem::path> locate_ffmpeg(const std::optional<std::filesystem::path>& program_dir);

struct FfmpegOutcome {
  int exit_status = -1;                      // 0..255 on a normal exit, -1 when killed
  int signal = 0;                            // the signal that ended it, if any
  std::vector<std::string> launcher_errors;  // failures of our own stream handling
  std::vector<std::string> ffmpeg_errors;    // FFmpeg's lines at the error, fatal or panic level
  bool timed_out = false;                    // killed (with its process group) at the time limit
  bool succeeded() const { return exit_status == 0 && launcher_errors.empty() && !timed_out; }
};

class FfmpegCommand {
 public:
  // Starts the list with "-loglevel" "level+info".
  explicit FfmpegCommand(std::optional<std::filesystem::path> program);
  FfmpegCommand& arg(std::string a);
  // "-i" and a local file, opened only as one of kInputFormats and only
  // through the file protocol: a playlist, a concat list, an image pattern or
  // any container that names other files or addresses is refused by FFmpeg.
  FfmpegCommand& input(const std::string& path);
  const std::vector<std::string>& args() const { return args_; }  // without the program
  // Past this FFmpeg is killed and reaped; the outcome says timed_out.
  FfmpegCommand& time_limit(std::chrono::milliseconds limit) {
    limit_ = limit;
    return *this;
  }

  // Starts, drains and reaps FFmpeg. The error is the spawn failure's OS text.
  Result<FfmpegOutcome> run();

 private:
  std::optional<std::filesystem::path> program_;
  std::vector<std::string> args_;
  std::chrono::milliseconds limit_ = std::chrono::hours(1);
};

// Time limits: generous, and longer for longer inputs (seconds of media to
// decode, megabytes to read).
std::chrono::milliseconds thumbnail_time_limit(double at_secs, std::uint64_t input_bytes);
std::chrono::milliseconds compression_time_limit(double duration_secs, std::uint64_t input_bytes);
// "FFmpeg timed out after 120 s".
std::string timeout_text(std::chrono::milliseconds limit);

// The demuxers an input may be read with: the containers the media commands handle.
inline constexpr const char* kInputFormats = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mp3,wav,ogg,flac,aac";

// An input path as FFmpeg must read it: a local file, never a protocol or an option.
std::string ffmpeg_local_input(const std::string& path);

// ["a", "b\n"]-style list of texts with escapes.
std::string format_error_list(const std::vector<std::string>& texts);

}  // namespace belvaren::media
