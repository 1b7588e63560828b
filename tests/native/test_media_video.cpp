// FFmpeg launcher, video thumbnails and video compression.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <clocale>
#include <regex>
#include <thread>

#include "media/ffmpeg.hpp"
#include "media/media.hpp"
#include "support/test_app.hpp"
#include "test_media_util.hpp"

namespace belvaren {
namespace {

using namespace test::media_fx;
using test::TempDir;
using test::TestApp;

// A file that cannot be opened gives an empty list, so a comparison with expected lines fails
// instead of stopping the test.
std::vector<std::string> lines_of(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so it must outlive the object, as a string literal does.
  // The old value is copied because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An unset variable and an empty one are different things, so the optional decides whether to
    // put a value back or to remove the variable again.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(MediaVideoRules, BoxFitting) {
  // Sizes are scaled to fit the box and rounded down to even numbers, as 4:2:0 video needs:
  // 1080x1920 at 720 rows would be 405 wide and becomes 404. 1279x719 already fits but still loses
  // a row and a column. If either side is 0 the source size counts as unknown: FFmpeg gets -2,
  // meaning an even height that keeps the proportions, and the reported height is that of the box.
  struct Case {
    std::uint32_t w, h, box_w, box_h;
    const char* filter;
    std::uint32_t tw, th;
  } cases[] = {
      {1920, 1080, 1280, 720, "scale=1280:720", 1280, 720},
      {1080, 1920, 1280, 720, "scale=404:720", 404, 720},
      {1279, 719, 1280, 720, "scale=1278:718", 1278, 718},
      {3840, 2160, 640, 480, "scale=640:360", 640, 360},
      {0, 0, 641, 480, "scale=640:-2", 640, 480},
      {0, 0, 1280, 720, "scale=1280:-2", 1280, 720},
      {640, 0, 1280, 720, "scale=1280:-2", 1280, 720},
      {320, 240, 1920, 1080, "scale=320:240", 320, 240},  // never enlarged
      {2000, 1, 1280, 720, "scale=1280:2", 1280, 2},      // a sliver keeps two rows
  };
  for (const auto& c : cases) {
    auto fit = media::fit_video(c.w, c.h, c.box_w, c.box_h);
    EXPECT_EQ(fit.filter, c.filter) << c.w << "x" << c.h;
    EXPECT_EQ(fit.width, c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(fit.height, c.th) << c.w << "x" << c.h;
  }
}

// Switches the whole process to the users' locale for one scope, as the
// window's start-up does; skips when the locale is not installed.
class FrenchLocale {
 public:
  FrenchLocale() {
    // The name is copied into a string because later setlocale calls may overwrite the buffer it
    // came from.
    old_ = std::setlocale(LC_ALL, nullptr);
    // Installations spell the same locale differently, so the first name that is accepted wins. If
    // neither is, the locale stays as it was, and active tells the caller whether the switch
    // worked.
    for (const char* name : {"fr_FR.UTF-8", "fr_FR.utf8"})
      if (std::setlocale(LC_ALL, name)) return;
  }
  ~FrenchLocale() { std::setlocale(LC_ALL, old_.c_str()); }
  // Whether numbers are now written with a decimal comma.
  static bool active() { return std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::string old_;
};

TEST(MediaVideoRules, PresetsTimesAndErrorLists) {
  // Quality names match exactly. "High", an empty string and no value at all fall back to the
  // medium settings rather than giving an error.
  struct Case {
    std::optional<std::string> q;
    unsigned crf, kbps, w, h;
  } cases[] = {{"high", 20, 192, 1920, 1080}, {"low", 28, 64, 640, 480}, {"medium", 23, 128, 1280, 720},
               {"High", 23, 128, 1280, 720},  {"", 23, 128, 1280, 720},  {std::nullopt, 23, 128, 1280, 720}};
  for (const auto& c : cases) {
    auto p = media::video_preset(c.q);
    EXPECT_EQ(p.crf, c.crf);
    EXPECT_EQ(p.audio_kbps, c.kbps);
    EXPECT_EQ(p.box_width, c.w);
    EXPECT_EQ(p.box_height, c.h);
  }
  {
    // Times reach FFmpeg in the C locale whatever the user's.
    FrenchLocale fr;
    if (!FrenchLocale::active()) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    EXPECT_EQ(media::format_seek_time(1.0), "1.00");
    EXPECT_EQ(media::format_seek_time(12.5), "12.50");
    EXPECT_EQ(media::format_seek_time(0), "0.00");
    EXPECT_EQ(media::format_seek_time(-3.25), "-3.25");
    // 1234567.125 can be held exactly by a double, so it lies right between two results and is
    // rounded to the even digit, giving .12 and not .13.
    EXPECT_EQ(media::format_seek_time(1234567.125), "1234567.12");
  }

  // Generous limits that grow with the input.
  EXPECT_GE(media::thumbnail_time_limit(0, 0), std::chrono::seconds(120));
  // These compare two limits instead of fixing values, so the formula can be tuned as long as it
  // keeps growing with the duration and with the file size. The large size is 4 GiB, which needs
  // the ull suffix because it does not fit an int.
  EXPECT_GT(media::thumbnail_time_limit(600, 0), media::thumbnail_time_limit(1, 0));
  EXPECT_GT(media::thumbnail_time_limit(1, 4ull << 30), media::thumbnail_time_limit(1, 0));
  EXPECT_GE(media::compression_time_limit(0, 0), std::chrono::seconds(600));
  EXPECT_GT(media::compression_time_limit(3600, 0), media::compression_time_limit(60, 0));
  EXPECT_GT(media::compression_time_limit(0, 4ull << 30), media::compression_time_limit(0, 0));
  EXPECT_EQ(media::timeout_text(std::chrono::seconds(600)), "FFmpeg timed out after 600 s");

  EXPECT_EQ(media::format_error_list({}), "[]");
  EXPECT_EQ(media::format_error_list({"a", "q\"b\\", "l1\nl2\r\t", std::string("n\0x", 3), "\x1b[0m", "é"}),
            "[\"a\", \"q\\\"b\\\\\", \"l1\\nl2\\r\\t\", \"n\\0x\", \"\\u{1b}[0m\", \"é\"]");
  // C1 controls (U+0080..U+009F) are escaped too; other non-ASCII stays as it is.
  EXPECT_EQ(media::format_error_list({"\x7f|\xc2\x85|\xc2\x9f|\xc2\xa0|\xc3\xa9"}),
            "[\"\\u{7f}|\\u{85}|\\u{9f}|\xc2\xa0|\xc3\xa9\"]");

  // Inputs always reach FFmpeg as local files, never as options or protocols.
  auto cwd = fs::current_path().string();
  EXPECT_EQ(media::ffmpeg_local_input("/v/a.mp4"), "file:/v/a.mp4");
  // A relative path is made absolute behind the file: prefix, so a leading dash cannot be read as
  // an option. What looks like a URL or a concat list becomes part of an ordinary file name, with
  // its double slash kept.
  EXPECT_EQ(media::ffmpeg_local_input("-i.mp4"), "file:" + cwd + "/-i.mp4");
  EXPECT_EQ(media::ffmpeg_local_input("http://example.com/a.mp4"), "file:" + cwd + "/http://example.com/a.mp4");
  EXPECT_EQ(media::ffmpeg_local_input("concat:a.mp4|b.mp4"), "file:" + cwd + "/concat:a.mp4|b.mp4");
}

class MediaVideoCommand : public ::testing::Test {
 protected:
  // Inputs, results and the executable's folder are kept apart so that temp_files counts only what
  // the commands leave behind. The directories are declared before app because its constructor
  // takes two of their paths.
  TempDir in_dir, temp, bin;
  TestApp app{in_dir.path(), temp.path()};  // inputs lie in the application's folder

  void SetUp() override { app.set_resource_dir(bin.path()); }  // no ffmpeg beside us unless a test puts one

  // A stand-in for FFmpeg beside the executable: records its arguments,
  // writes `output` to its last argument and exits with `status`.
  void fake_ffmpeg(const std::string& output, int status, const std::string& stderr_text = "") {
    // Each call replaces the script, so a test can change FFmpeg's behaviour between two commands.
    // The script finds its files through $0, which keeps it independent of the working directory.
    std::ofstream s(bin.path() / "ffmpeg");
    s << "#!/bin/sh\n"
      << "dir=$(dirname \"$0\")\n"
      << "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
      << "for last; do :; done\n";
    // The empty loop above leaves the last argument, the output path, in $last. With an empty
    // output name the script never touches that path.
    if (!output.empty()) s << "cat \"$dir/" << output << "\" > \"$last\"\n";
    // The text is placed inside single quotes in the script, so it must not contain one.
    if (!stderr_text.empty()) s << "printf '%s\\n' '" << stderr_text << "' >&2\n";
    s << "exit " << status << "\n";
    // Closed before it is run: the content has to be flushed, and Linux refuses to execute a file
    // that is still open for writing.
    s.close();
    fs::permissions(bin.path() / "ffmpeg", fs::perms::owner_all);
  }
  // The script overwrites args.txt on each run, so these are the arguments of the latest run, one
  // per line.
  std::vector<std::string> fake_args() { return lines_of(bin.path() / "args.txt"); }

  // A movie of headers only, without any samples: enough for the size and the duration to be read,
  // which is 4321 / 1000 = 4.321 s. Each call overwrites the same src.mp4.
  fs::path movie_with_size(std::uint16_t w, std::uint16_t h) {
    auto p = in_dir.path() / "src.mp4";
    write_file(p, cat({ftyp(), box("moov", cat({mvhd(1000, 4321), trak("vide", w, h, true, w, h)}))}));
    return p;
  }
  std::size_t temp_files() { return files_in(temp.path()).size(); }
};

TEST_F(MediaVideoCommand, ThumbnailArgumentsAndLookupBesideTheExecutable) {
  write_file(bin.path() / "frame.jpg", jpeg(pattern(320, 180)));
  fake_ffmpeg("frame.jpg", 0);
  const std::string clip = (in_dir.path() / "clip.MP4").string();
  auto r = test::call(app, "media_extract_thumbnail", Json{{"inputPath", clip}});
  ASSERT_TRUE(r.ok) << r.error();
  std::string out = r.value["path"];
  EXPECT_TRUE(
      std::regex_match(fs::path(out).filename().string(), std::regex("nolka-thumbnail-video-[A-Za-z0-9]{6}\\.jpg")));
  // The size in the answer is that of the frame that was written, 320x180, and not one worked out
  // from the arguments.
  EXPECT_EQ(r.value, (Json{{"path", out}, {"width", 320}, {"height", 180}}));
  // The whole list is compared because order matters to FFmpeg: the two whitelists apply to the
  // input only when they stand before -i, and the output must come last. Without optional
  // arguments the frame is taken at 1 s and scaled to 320 pixels wide.
  EXPECT_EQ(fake_args(),
            (std::vector<std::string>{"-loglevel", "level+info", "-format_whitelist", media::kInputFormats,
                                      "-protocol_whitelist", "file", "-i", "file:" + clip, "-ss", "1.00", "-vframes",
                                      "1", "-vf", "scale=320:-1", "-q:v", "2", "-y", out}));

  r = test::call(app, "media_extract_thumbnail",
                 Json{{"inputPath", (in_dir.path() / "-filter_complex.webm").string()},
                      {"atSecs", 12.5},
                      {"maxWidth", 64}});
  ASSERT_TRUE(r.ok) << r.error();
  auto args = fake_args();
  // The positions 7, 9 and 13 refer to the list above: the input, the seek time and the filter.
  EXPECT_EQ(args[7], "file:" + (in_dir.path() / "-filter_complex.webm").string());
  EXPECT_EQ(args[9], "12.50");
  EXPECT_EQ(args[13], "scale=64:-1");
}

TEST_F(MediaVideoCommand, ThumbnailFailuresLeaveNoFile) {
  // Exit status 0 alone does not count as success: without a readable frame the command fails when
  // it measures the picture.
  fake_ffmpeg("", 0);  // writes no frame
  auto r = test::call(app, "media_extract_thumbnail", Json{{"inputPath", (in_dir.path() / "clip.mov").string()}});
  EXPECT_EQ(r.error().rfind("Failed to read thumbnail dimensions: ", 0), 0u) << r.error();
  // A non-zero exit is reported behind the same prefix, now followed by the status and the
  // collected error lines.
  fake_ffmpeg("", 1, "[error] No such file or directory");
  r = test::call(app, "media_extract_thumbnail", Json{{"inputPath", (in_dir.path() / "clip.mov").string()}});
  EXPECT_EQ(r.error(),
            "Failed to read thumbnail dimensions: FFmpeg exited with status 1. FFmpeg errors: "
            "[\"[error] No such file or directory\"]");
  EXPECT_EQ(r.error().rfind("Failed to read thumbnail dimensions: ", 0), 0u) << r.error();
  EXPECT_EQ(test::call(app, "media_extract_thumbnail", Json{{"inputPath", "a.mp4"}, {"maxWidth", 0}}).error(),
            "Invalid maxWidth: the preview must be at least 1 pixel wide");
  // This covers all the calls above, so each failure must have removed its own temporary file.
  EXPECT_EQ(temp_files(), 0u);
}

TEST_F(MediaVideoCommand, NoFfmpegAnywhere) {
  // With PATH empty and nothing in the resource folder, both places to find the program are ruled
  // out. The old PATH returns at the end of the test.
  ScopedEnv path("PATH", "");
  auto r = test::call(app, "media_extract_thumbnail", Json{{"inputPath", (in_dir.path() / "clip.mp4").string()}});
  EXPECT_EQ(r.error(), "Failed to spawn FFmpeg for thumbnail: No such file or directory (os error 2)");
  // Compression reads the input's size before it starts FFmpeg, so this file has to exist for the
  // spawn error to be reached. The thumbnail call above needs no such file.
  write_file(in_dir.path() / "x.mp4", Bytes{1, 2, 3});
  r = test::call(app, "media_compress_video", Json{{"inputPath", (in_dir.path() / "x.mp4").string()}});
  EXPECT_EQ(r.error(), "Failed to spawn FFmpeg: No such file or directory (os error 2)");
  EXPECT_EQ(temp_files(), 0u);
}

TEST_F(MediaVideoCommand, CompressionArgumentsPresetsAndFallbacks) {
  write_file(bin.path() / "out.bin", Bytes(50, 7));  // bytes that are no movie
  fake_ffmpeg("out.bin", 0);
  // The box starts from the quality, and maxWidth replaces only its width. For "low" with 1000 it
  // is 1000x480, so 3840x2160 becomes 853.3 wide and is cut to 852. In the last row the source
  // size is unknown: 641 is made even for the filter, and the height answered is the 720 of the
  // medium box.
  struct Case {
    Json args;
    std::uint16_t src_w, src_h;
    const char* crf;
    const char* abr;
    const char* filter;
    std::uint32_t w, h;
  } cases[] = {
      {Json::object(), 1920, 1080, "23", "128k", "scale=1280:720", 1280, 720},
      {Json{{"quality", "high"}}, 1920, 1080, "20", "192k", "scale=1920:1080", 1920, 1080},
      {Json{{"quality", "low"}}, 3840, 2160, "28", "64k", "scale=640:360", 640, 360},
      {Json{{"quality", "low"}, {"maxWidth", 1000}}, 3840, 2160, "28", "64k", "scale=852:480", 852, 480},
      {Json{{"quality", "High"}}, 1080, 1920, "23", "128k", "scale=404:720", 404, 720},
      {Json{{"maxWidth", 641}}, 0, 0, "23", "128k", "scale=640:-2", 640, 720},
  };
  for (const auto& c : cases) {
    fs::path src;
    // A src_w of 0 marks the row with an unknown source: its file holds JPEG data under an .mp4
    // name, from which no movie size can be read.
    if (c.src_w) {
      src = movie_with_size(c.src_w, c.src_h);
    } else {
      src = in_dir.path() / "unknown.mp4";
      write_file(src, jpeg(pattern(8, 8)));
    }
    Json args = c.args;
    args["inputPath"] = src.string();
    args["generateThumbnail"] = false;
    auto r = test::call(app, "media_compress_video", args);
    ASSERT_TRUE(r.ok) << r.error();
    std::string out = r.value["outputPath"];
    EXPECT_TRUE(
        std::regex_match(fs::path(out).filename().string(), std::regex("nolka-compressed-video-[A-Za-z0-9]{6}\\.mp4")));
    EXPECT_EQ(fake_args(), (std::vector<std::string>{"-loglevel", "level+info", "-format_whitelist", media::kInputFormats,
                                                     "-protocol_whitelist", "file", "-i", "file:" + src.string(),
                                                     "-c:v",      "libx264",    "-preset", "medium",
                                                     "-crf",      c.crf,        "-vf",     c.filter,
                                                     "-c:a",      "aac",        "-b:a",    c.abr,
                                                     "-movflags", "+faststart", "-y",      out}))
        << c.filter;
    // The output cannot be read back: the target size and the source duration are answered.
    double duration = c.src_w ? 4.321 : 0.0;
    EXPECT_EQ(r.value, (Json{{"outputPath", out},
                             {"width", c.w},
                             {"height", c.h},
                             {"originalSize", fs::file_size(src)},
                             {"compressedSize", 50},
                             {"format", "mp4"},
                             {"compressionRatio", 50.0 / double(fs::file_size(src))},
                             {"duration", duration},
                             {"thumbnailPath", nullptr},
                             {"thumbnailWidth", nullptr},
                             {"thumbnailHeight", nullptr}}))
        << c.filter;
  }
  // A null error marks the row that already fails while the arguments are parsed: -1 is no valid
  // maxWidth, so only the start of that message is compared.
  struct Bad {
    Json args;
    const char* error;
  } bad[] = {
      {Json{{"maxWidth", 0}}, "Invalid maxWidth: the box must be at least 2 pixels wide"},
      {Json{{"maxWidth", 1}}, "Invalid maxWidth: the box must be at least 2 pixels wide"},
      {Json{{"maxHeight", 0}}, "Invalid maxHeight: the box must be at least 2 pixels high"},
      {Json{{"maxWidth", -1}}, nullptr},
  };
  for (const auto& b : bad) {
    Json args = b.args;
    args["inputPath"] = movie_with_size(100, 100).string();
    auto r = test::call(app, "media_compress_video", args);
    ASSERT_FALSE(r.ok);
    if (b.error)
      EXPECT_EQ(r.error(), b.error);
    else
      EXPECT_EQ(r.error().rfind("invalid args `maxWidth` for command `media_compress_video`", 0), 0u) << r.error();
  }
}

TEST_F(MediaVideoCommand, FailedEncodesAreFailures) {
  auto src = movie_with_size(640, 480);
  // Output is present and not empty, so the exit status has to decide that the encode failed. A
  // check of the size alone would accept these 10 bytes.
  write_file(bin.path() / "partial.bin", Bytes(10, 1));
  fake_ffmpeg("partial.bin", 1, "[aac @ 0x1] [error] Too many bits \"here\"");
  auto r = test::call(app, "media_compress_video", Json{{"inputPath", src.string()}});
  // The quotes in the error line come out escaped, as in the list format tested above.
  EXPECT_EQ(r.error(),
            "Compression failed — FFmpeg exited with status 1. FFmpeg errors: "
            "[\"[aac @ 0x1] [error] Too many bits \\\"here\\\"\"]");
  EXPECT_EQ(temp_files(), 0u);  // the partial output is gone

  // Exit status 0 with nothing written: the empty output is what makes this a failure.
  fake_ffmpeg("", 0);
  r = test::call(app, "media_compress_video", Json{{"inputPath", src.string()}});
  EXPECT_EQ(r.error(), "Compression produced empty file. FFmpeg errors: []");
  EXPECT_EQ(temp_files(), 0u);
  // FFmpeg's own error lines are not launcher error events: the list stays empty.
  fake_ffmpeg("", 1, "[error] Invalid data found when processing input");
  r = test::call(app, "media_compress_video", Json{{"inputPath", src.string()}});
  // The script exits with 1 here, yet the message is the one for an empty file, so that case is
  // answered ahead of the exit status.
  EXPECT_EQ(r.error(), "Compression produced empty file. FFmpeg errors: []");
  EXPECT_EQ(temp_files(), 0u);

  // FFmpeg deleting its output.
  std::ofstream s(bin.path() / "ffmpeg");
  // No permissions are set here because opening an existing file for writing keeps its mode, and
  // the script was made executable earlier in this test.
  s << "#!/bin/sh\nfor last; do :; done\nrm -f \"$last\"\n";
  s.close();
  r = test::call(app, "media_compress_video", Json{{"inputPath", src.string()}});
  EXPECT_EQ(r.error(),
            "Compression failed — output not found: No such file or directory (os error 2). FFmpeg errors: []");
  // A missing input is reported by the command itself, before an encoder is involved.
  EXPECT_EQ(test::call(app, "media_compress_video", Json{{"inputPath", (in_dir.path() / "gone.mp4").string()}}).error(),
            "Failed to read file: No such file or directory (os error 2)");
}

TEST_F(MediaVideoCommand, ChildSeesOnlyItsThreeStreams) {
  // A descriptor opened this way survives exec by default, so it reaches the child unless the
  // launcher closes it or marks it first.
  int leaked = ::open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
  // 0 to 2 are the child's own streams. A number among them would exist in the child anyway and
  // prove nothing.
  ASSERT_GE(leaked, 3);
  {
    std::ofstream s(bin.path() / "ffmpeg");
    // $$ is the pid of the script's shell, so the test looks for the number among that process's
    // open descriptors. The script still writes some output, since an empty file would make the
    // command fail before the result is compared.
    s << "#!/bin/sh\ndir=$(dirname \"$0\")\n"
      << "if [ -e /proc/$$/fd/" << leaked
      << " ]; then echo leaked > \"$dir/fd.txt\"; else echo clean > \"$dir/fd.txt\"; fi\n"
      << "for last; do :; done\necho x > \"$last\"\n";
  }
  fs::permissions(bin.path() / "ffmpeg", fs::perms::owner_all);
  auto r = test::call(app, "media_compress_video",
                      Json{{"inputPath", movie_with_size(64, 64).string()}, {"generateThumbnail", false}});
  ::close(leaked);
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(lines_of(bin.path() / "fd.txt"), std::vector<std::string>{"clean"});
  // A child that had ended without being waited for would still be listed as a zombie.
  EXPECT_EQ(zombie_children(), 0);
}

// Whether the process has ended (gone, or a zombie waiting for whoever reaps it).
bool ended(pid_t pid) {
  // If the process is gone the file cannot be opened and the text stays empty, which counts as
  // ended. Otherwise the state letter stands two characters after the last closing parenthesis;
  // the process name before it may contain parentheses too.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  auto close = text.rfind(')');
  return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
}

TEST_F(MediaVideoCommand, FfmpegPastItsTimeLimitIsKilledReapedAndItsOutputRemoved) {
  // Writes part of its output, starts a helper of its own, then hangs.
  {
    std::ofstream s(bin.path() / "ffmpeg");
    // The background sleep inherits the script's surroundings but is no child of the test. It
    // stands for anything FFmpeg might start, and must end along with it. wait keeps the shell
    // itself alive past the limit.
    s << "#!/bin/sh\n"
      << "dir=$(dirname \"$0\")\n"
      << "for last; do :; done\n"
      << "echo partial > \"$last\"\n"
      << "sleep 30 &\n"
      << "echo $$ $! > \"$dir/pids.txt\"\n"
      << "wait\n";
  }
  fs::permissions(bin.path() / "ffmpeg", fs::perms::owner_all);
  // The explicit limit of 300 ms takes the place of the generous computed ones, which start at
  // minutes.
  const media::MediaPaths paths{bin.path(), temp.path(), std::chrono::milliseconds(300)};
  media::VideoJob job;
  job.input_path = movie_with_size(640, 360).string();
  job.box_width = 1280;
  job.box_height = 720;

  auto check_killed = [&] {
    pid_t shell_pid = 0, helper = 0;
    // The script wrote its own pid first and the helper's second. Both are checked for being
    // positive so that an empty file cannot pass as a result.
    std::ifstream(bin.path() / "pids.txt") >> shell_pid >> helper;
    ASSERT_GT(shell_pid, 0);
    ASSERT_GT(helper, 0);
    // The launcher waits for its direct child before it returns, so this must hold at once,
    // without polling.
    EXPECT_TRUE(ended(shell_pid));
    bool helper_ended = false;
    // The helper is not ours to wait for, so its end may show a little later. The loop allows up
    // to 200 * 10 ms, which is 2 s, against the 30 s it would sleep if left alone.
    for (int i = 0; i < 200 && !(helper_ended = ended(helper)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(helper_ended) << "what FFmpeg started outlived it";
    // Removed so that the second check cannot read the pids of the first run and pass on processes
    // that ended long ago.
    fs::remove(bin.path() / "pids.txt");
  };

  auto compressed = media::compress_video(paths, job);
  ASSERT_FALSE(compressed);
  EXPECT_EQ(compressed.error(), "Compression failed — FFmpeg timed out after 300 ms");
  check_killed();
  EXPECT_EQ(temp_files(), 0u);

  // The thumbnail path is tested with the same hanging script, because it has to clean up its own
  // output and words its error differently.
  auto thumb = media::extract_video_thumbnail(paths, job.input_path, 1.0, 320);
  ASSERT_FALSE(thumb);
  EXPECT_EQ(thumb.error(), "FFmpeg thumbnail extraction failed: FFmpeg timed out after 300 ms");
  check_killed();
  EXPECT_EQ(temp_files(), 0u);
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(MediaVideoCommand, FfmpegEndsWithTheThreadThatStartedIt) {
  // Records its pid, then encodes "forever".
  {
    std::ofstream s(bin.path() / "ffmpeg");
    // exec replaces the shell with sleep under the same pid, so the recorded number belongs to the
    // long-running process itself.
    s << "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid.txt\"\nexec sleep 600\n";
  }
  fs::permissions(bin.path() / "ffmpeg", fs::perms::owner_all);
  // Ten minutes, far longer than the test waits, so the time limit cannot be what ends the encoder
  // here.
  const media::MediaPaths paths{bin.path(), temp.path(), std::chrono::minutes(10)};
  media::VideoJob job;
  job.input_path = movie_with_size(64, 64).string();
  job.box_width = 1280;
  job.box_height = 720;
  // A child process plays the program: it starts the compression and is killed mid-way,
  // as the program is when its window closes (no clean-up of its own runs).
  pid_t program = ::fork();
  // The child leaves through _exit in case the compression ever returns. A normal return would
  // carry on with the test run in a second process and delete the temporary directories that the
  // parent still uses.
  ASSERT_GE(program, 0);
  if (program == 0) {
    (void)media::compress_video(paths, job);
    ::_exit(0);
  }
  pid_t encoder = 0;
  // Waits up to 500 * 10 ms, or 5 s, for the script to record its pid. As long as the file is
  // missing or empty, encoder stays 0 and the loop goes on.
  for (int i = 0; i < 500 && encoder == 0; ++i) {
    std::ifstream(bin.path() / "pid.txt") >> encoder;
    if (encoder == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(encoder, 0);
  // Shows that the encoder was running before the kill; otherwise its absence afterwards would
  // prove nothing.
  EXPECT_FALSE(ended(encoder));
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  bool gone = false;
  // The encoder is a grandchild, so the test cannot wait for it and polls instead. Once its parent
  // is dead another process reaps it, and ended accepts a zombie too, so the moment of reaping
  // does not matter.
  for (int i = 0; i < 500 && !(gone = ended(encoder)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(gone) << "FFmpeg outlived the program";
  // Keeps a failed run from leaving a process that would sleep for ten minutes.
  if (!gone) ::kill(encoder, SIGKILL);
}

// The real program, on small lavfi clips.
class MediaRealFfmpeg : public MediaVideoCommand {
 protected:
  void SetUp() override {
    // The base set-up points the application at an empty folder, so the installed program is used.
    // Skipping in SetUp also skips the body of each test in this class.
    MediaVideoCommand::SetUp();
    if (!media::locate_ffmpeg(std::nullopt)) GTEST_SKIP() << "ffmpeg is not installed";
  }
};

TEST_F(MediaRealFfmpeg, VideoThumbnails) {
  FrenchLocale fr;  // as the application runs for its users
  if (!FrenchLocale::active()) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
  auto clip = in_dir.path() / "narrow.mp4";
  ASSERT_TRUE(make_video(clip, "160x90", 2.0, false));
  auto r = test::call(app, "media_extract_thumbnail", Json{{"inputPath", clip.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["width"], 320);  // the filter enlarges narrow videos
  EXPECT_EQ(r.value["height"], 180);
  // Loading the file with libvips checks the reported width against the picture itself.
  EXPECT_EQ(load_file(r.value["path"].get<std::string>()).width(), 320u);

  // The first thumbnail is still there, so the failures are measured against this count and not
  // against 0.
  std::size_t before = temp_files();
  // The clip lasts 2 s, so at 100 s FFmpeg has no frame to write; the second input does not exist.
  // Both fail under the same prefix.
  for (Json args : {Json{{"inputPath", clip.string()}, {"atSecs", 100.0}},
                    Json{{"inputPath", (in_dir.path() / "missing.mp4").string()}}}) {
    auto f = test::call(app, "media_extract_thumbnail", args);
    EXPECT_EQ(f.error().rfind("Failed to read thumbnail dimensions: ", 0), 0u) << f.error();
  }
  EXPECT_EQ(temp_files(), before);
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(MediaRealFfmpeg, InputsThatNameOtherFilesAreRefused) {
  // A playlist naming a file outside the application's folders, a concat list
  // and an image-sequence pattern naming files beside them.
  TempDir outside;
  auto secret = outside.path() / "secret.ts";
  ASSERT_TRUE(make_video(secret, "64x48", 1.0, false));
  fs::copy_file(secret, in_dir.path() / "inner.ts");
  // FFmpeg's image2 writer replaces %d with the frame number, so numbered pictures appear and no
  // file has the literal name. The extra options override the H.264 defaults of make_video.
  ASSERT_TRUE(make_video(in_dir.path() / "frame-%d.jpg", "64x48", 0.3, false, "-c:v mjpeg -f image2"));
  const std::string playlist =
      "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + secret.string() + "\n#EXT-X-ENDLIST\n";
  const std::string concat = "ffconcat version 1.0\nfile 'inner.ts'\n";
  struct Case {
    std::string name;
    std::string content;  // empty: the name alone names the files
  } cases[] = {{"evil.mp4", playlist}, {"list.mov", concat}, {"frame-%d.jpg", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path input = in_dir.path() / c.name;
    if (!c.content.empty()) write_file(input, Bytes(c.content.begin(), c.content.end()));
    std::size_t before = temp_files();
    // The image pattern is tried with compression only; the playlist and the concat list go
    // through both commands. Their .mp4 and .mov names show that the real format has to be judged,
    // not the extension.
    if (c.content.empty() == false) {
      auto thumb = test::call(app, "media_extract_thumbnail", Json{{"inputPath", input.string()}});
      EXPECT_FALSE(thumb.ok) << thumb.value.dump();
    }
    auto compressed = test::call(app, "media_compress_video", Json{{"inputPath", input.string()}});
    EXPECT_FALSE(compressed.ok) << compressed.value.dump();
    // A refused input must not leave a partial output behind either.
    EXPECT_EQ(temp_files(), before);
  }
  // A real container still goes through.
  auto clip = in_dir.path() / "clip.mp4";
  // Guards against limits that are too strict: the same command must still accept an ordinary MP4.
  ASSERT_TRUE(make_video(clip, "64x48", 1.0, false));
  auto ok = test::call(app, "media_extract_thumbnail", Json{{"inputPath", clip.string()}, {"atSecs", 0.2}});
  EXPECT_TRUE(ok.ok) << ok.error();
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(MediaRealFfmpeg, PortraitCompressionWithThumbnail) {
  auto clip = in_dir.path() / "portrait.mp4";
  ASSERT_TRUE(make_video(clip, "1080x1920", 0.5, true));
  auto r = test::call(app, "media_compress_video", Json{{"inputPath", clip.string()}, {"thumbnailAtSecs", 0.2}});
  ASSERT_TRUE(r.ok) << r.error();
  // 1080 * 720 / 1920 is 405, and the nearest even number below it is 404.
  EXPECT_EQ(r.value["width"], 404);
  EXPECT_EQ(r.value["height"], 720);
  EXPECT_NEAR(r.value["duration"].get<double>(), 0.5, 0.1);
  EXPECT_EQ(r.value["compressedSize"], fs::file_size(r.value["outputPath"].get<std::string>()));
  EXPECT_EQ(r.value["thumbnailWidth"], 320);
  // At 320 wide the compressed 404x720 video gives 720 * 320 / 404 = 570.3 rows, whereas the
  // 1080x1920 source would give 568.9. The value 570 therefore also shows that the thumbnail is
  // taken from the compressed file.
  EXPECT_EQ(r.value["thumbnailHeight"], 570);
  EXPECT_TRUE(fs::exists(r.value["thumbnailPath"].get<std::string>()));

  // Reads the output back with our own box reader, which also shows that the sound track survived
  // the encoding.
  auto m = test::call(app, "media_extract_metadata", Json{{"inputPath", r.value["outputPath"]}});
  ASSERT_TRUE(m.ok);
  EXPECT_EQ(m.value["hasAudio"], true);
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(MediaRealFfmpeg, CompressionFailuresAndLateThumbnail) {
  auto clip = in_dir.path() / "small.mp4";
  ASSERT_TRUE(make_video(clip, "320x240", 0.5, false));
  // A failed thumbnail does not fail the compression and is reported only on stderr, so that
  // stream is captured around the call. The capture ends before the first assertion, since a
  // failed ASSERT would return with it still active.
  testing::internal::CaptureStderr();
  auto r = test::call(app, "media_compress_video", Json{{"inputPath", clip.string()}, {"thumbnailAtSecs", 50.0}});
  std::string err_out = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_TRUE(r.value["thumbnailPath"].is_null());
  EXPECT_TRUE(r.value["thumbnailWidth"].is_null());
  EXPECT_TRUE(r.value["thumbnailHeight"].is_null());
  EXPECT_EQ(err_out.rfind("[FFmpeg] Thumbnail generation failed: ", 0), 0u) << err_out;
  // The video remains and the failed thumbnail's file is gone.
  EXPECT_EQ(temp_files(), 1u);  // the video only

  auto empty = in_dir.path() / "empty.mp4";
  write_file(empty, {});
  r = test::call(app, "media_compress_video", Json{{"inputPath", empty.string()}});
  // The list is compared only up to its opening bracket, because what stands in it is FFmpeg's own
  // wording.
  EXPECT_EQ(r.error().rfind("Compression produced empty file. FFmpeg errors: [", 0), 0u) << r.error();
  // Still the one video from the first call, so the failed encode removed its output.
  EXPECT_EQ(temp_files(), 1u);
  EXPECT_EQ(zombie_children(), 0);
}

}  // namespace
}  // namespace belvaren
