// The media_ commands: argument defaults, the blocking routines, answers.
#include "media/media.hpp"

#include <optional>
#include <string>

#include "commands/net_bounds.hpp"
#include "lib/command_table.hpp"
#include "media/mime.hpp"

namespace belvaren {

namespace {

// An empty optional becomes JSON null instead of a missing key, so the page finds the same keys
// whether or not a value was known.
template <class T>
Json nullable(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// A zero original size answers 1.0, because the division would otherwise give infinity or
// not-a-number, which JSON has no form for. 250 bytes out of 1000 give 0.25; a result above 1
// means the output grew.
double ratio(std::uint64_t compressed, std::uint64_t original) {
  return original == 0 ? 1.0 : static_cast<double>(compressed) / static_cast<double>(original);
}

// The fields both compressions answer, in the order the page reads them.
template <class R>
Json compression_result(const R& r, const std::string& format) {
  Json j = Json::object();
  j["outputPath"] = r.output_path;
  j["width"] = r.width;
  j["height"] = r.height;
  j["originalSize"] = r.original_size;
  j["compressedSize"] = r.compressed_size;
  j["format"] = format;
  j["compressionRatio"] = ratio(r.compressed_size, r.original_size);
  return j;
}

// The search starts and ends at position 0, so it tests a prefix. The match is case-sensitive:
// "video/mp4" passes, "Video/mp4" does not.
bool is_video_type(const std::string& mime) {
  return mime.size() >= 6 && mime.rfind("video/", 0) == 0;
}

// A missing resource folder is no error here: program_dir keeps its default and the command goes
// on.
media::MediaPaths media_paths(AppHandle& app) {
  media::MediaPaths paths;
  if (auto dir = app.resource_dir()) paths.program_dir = dir.value();
  paths.temp_dir = app.temp_dir();
  return paths;
}

// A page names the file; only what the application may read gets opened.
Result<std::string> checked_input(AppHandle& app, const std::string& path, const char* prefix) {
  auto r = bounds::readable_input(app, path);
  // The bounds check gives only the detail; each command brings its own prefix, as in "Failed to
  // read file: not a regular file".
  if (!r) return err(prefix + r.error());
  // This is the physical path with links followed. Callers must open this one and not the page's
  // text, or the check would cover a different path from the one read.
  return r->string();
}

Json thumbnail_json(const media::Thumbnail& t) {
  Json j = Json::object();
  j["path"] = t.path;
  j["width"] = t.width;
  j["height"] = t.height;
  return j;
}

// Each absent argument gets its default here: a limit of 1920, quality 80 and "jpeg". Nothing is
// read before the path check has passed.
Result<Json> compress_image(AppHandle& app, std::string input_path, std::optional<std::uint32_t> limit,
                            std::optional<std::uint8_t> quality, std::optional<std::string> format) {
  auto checked = checked_input(app, input_path, "Failed to read input file: ");
  if (!checked) return std::move(checked).take_error();
  auto r = media::compress_image(*checked, limit.value_or(1920), quality.value_or(80), format.value_or("jpeg"),
                                 app.temp_dir());
  if (!r) return std::move(r).take_error();
  // The answer carries the format the routine reports, which need not be the text the page asked
  // for.
  return compression_result(*r, r->format);
}

Result<Json> compress_video(AppHandle& app, std::string input_path, std::optional<std::string> quality,
                            std::optional<std::uint32_t> max_width, std::optional<std::uint32_t> max_height,
                            std::optional<bool> generate_thumbnail, std::optional<double> thumbnail_at_secs) {
  // The preset gets the optional itself, so an absent quality is settled by video_preset and not
  // here.
  media::VideoPreset preset = media::video_preset(quality);
  auto checked = checked_input(app, input_path, "Failed to read file: ");
  if (!checked) return std::move(checked).take_error();
  media::VideoJob job;
  job.input_path = std::move(checked).value();
  // Each side overrides the preset on its own: a page that sends only maxWidth keeps the preset's
  // height. The size checks come after this merge, so they cover the page's values and the
  // preset's alike.
  job.box_width = max_width.value_or(preset.box_width);
  job.box_height = max_height.value_or(preset.box_height);
  // Below two pixels the even-sided box would be empty.
  if (job.box_width < 2) return err("Invalid maxWidth: the box must be at least 2 pixels wide");
  if (job.box_height < 2) return err("Invalid maxHeight: the box must be at least 2 pixels high");
  job.crf = preset.crf;
  job.audio_kbps = preset.audio_kbps;
  job.thumbnail = generate_thumbnail.value_or(true);
  job.thumbnail_at_secs = thumbnail_at_secs.value_or(1.0);

  auto r = media::compress_video(media_paths(app), job);
  if (!r) return std::move(r).take_error();
  Json j = compression_result(*r, "mp4");
  j["duration"] = r->duration;
  // Without a thumbnail the compression still succeeds, and the three thumbnail fields are null
  // together.
  j["thumbnailPath"] = r->thumbnail ? Json(r->thumbnail->path) : Json(nullptr);
  j["thumbnailWidth"] = r->thumbnail ? Json(r->thumbnail->width) : Json(nullptr);
  j["thumbnailHeight"] = r->thumbnail ? Json(r->thumbnail->height) : Json(nullptr);
  return j;
}

Result<Json> extract_thumbnail(AppHandle& app, std::string input_path, std::optional<double> at_secs,
                               std::optional<std::uint32_t> max_width) {
  std::uint32_t width = max_width.value_or(320);
  // Only an explicit zero can get here, since an absent maxWidth has already become 320.
  if (width == 0) return err("Invalid maxWidth: the preview must be at least 1 pixel wide");
  auto checked = checked_input(app, input_path, "Failed to read input file: ");
  if (!checked) return std::move(checked).take_error();
  // The name the page gave picks the branch, while the checked path is what gets opened; through a
  // link the two can have different extensions. atSecs matters only for a video and is ignored for
  // an image.
  Result<media::Thumbnail> r =
      is_video_type(media::mime_type_for_path(input_path))
          ? media::extract_video_thumbnail(media_paths(app), *checked, at_secs.value_or(1.0), width)
          : media::extract_image_thumbnail(*checked, width, app.temp_dir());
  if (!r) return std::move(r).take_error();
  return thumbnail_json(r.value());
}

Result<Json> extract_metadata(AppHandle& app, std::string input_path) {
  // Refused the same way whether or not the file exists: the answer tells nothing about outside files.
  auto checked = checked_input(app, input_path, "Failed to read file metadata: ");
  if (!checked) return std::move(checked).take_error();
  bool video = is_video_type(media::mime_type_for_path(input_path));
  // As with the thumbnail, the reader is chosen by the type of the given name and not by the
  // file's contents.
  auto r = video ? media::extract_video_metadata(*checked) : media::extract_image_metadata(*checked);
  if (!r) return std::move(r).take_error();
  r->mime_type = media::mime_type_for_path(input_path);  // by the name given, also through a link
  Json j = Json::object();
  j["width"] = nullable(r->width);
  j["height"] = nullable(r->height);
  j["durationSecs"] = nullable(r->duration_secs);
  j["mimeType"] = r->mime_type;
  j["fileSize"] = r->file_size;
  j["hasAudio"] = nullable(r->has_audio);
  j["hasVideo"] = nullable(r->has_video);
  // Orientation is answered for images only; for a video it is null whatever the reader filled in.
  j["orientation"] = video ? Json(nullptr) : nullable(r->orientation);
  return j;
}

}  // namespace

// The names in each list stand in the same order as the handler's parameters after app. A new
// parameter needs its name at the same place in the list, or values would reach the wrong
// argument.
std::vector<cmd::CommandRow> media_commands() {
  using cmd::command;
  using cmd::Pool;
  std::vector<cmd::CommandRow> rows;
  rows.push_back(command("media_compress_image", {"inputPath", "maxWidthOrHeight", "quality", "format"}, compress_image,
                         Pool::Decode));
  rows.push_back(command("media_compress_video",
                         {"inputPath", "quality", "maxWidth", "maxHeight", "generateThumbnail", "thumbnailAtSecs"},
                         compress_video, Pool::Blocking));
  // The pool_for set below belongs to rows.back(), so it has to follow this push_back directly; a
  // row added in between would receive it instead.
  rows.push_back(
      command("media_extract_thumbnail", {"inputPath", "atSecs", "maxWidth"}, extract_thumbnail, Pool::Blocking));
  // An image preview decodes in the process; a video one waits for FFmpeg.
  rows.back().pool_for = [](const Payload& payload) {
    // The pool is chosen from the raw payload, before the handler has its arguments, so every step
    // is checked: a payload that is not a JSON object, or an inputPath that is missing or not a
    // string, falls through to the Decode pool.
    const Json* args = std::get_if<Json>(&payload);
    if (args && args->is_object()) {
      auto path = args->find("inputPath");
      if (path != args->end() && path->is_string() && is_video_type(media::mime_type_for_path(path->get<std::string>())))
        return Pool::Blocking;
    }
    return Pool::Decode;
  };
  rows.push_back(command("media_extract_metadata", {"inputPath"}, extract_metadata, Pool::Blocking));
  return rows;
}

}  // namespace belvaren
