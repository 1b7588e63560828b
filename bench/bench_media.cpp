// Media hot paths: a 24-megapixel JPEG compressed to 1920 px and
// thumbnailed, and the MP4 metadata read; beside `vipsthumbnail` and
// ImageMagick's `convert` on the same file, each run as a process so that
// time and peak memory compare like for like.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media/image_codec.hpp"
#include "media/media.hpp"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace belvaren;

// Re-executed as a child: one compression, then exit (measures our peak RSS alone).
const bool kChildRun = [] {
  // Runs during static initialisation, before main, so a child never reaches the benchmark
  // library. Without the variable the process carries on as the normal bench.
  const char* input = std::getenv("BELVAREN_MEDIA_BENCH_ONE");
  if (!input) return false;
  auto r = media::compress_image(input, 1920, 80, "jpeg", std::getenv("BELVAREN_MEDIA_BENCH_OUT"));
  if (r) fs::remove(r->output_path);
  // Ends the child at once, without destructors or exit handlers; the exit code is how run_process
  // learns whether the compression worked.
  std::_Exit(r ? 0 : 1);
}();

// The process id keeps simultaneous runs apart. A child has another id, so it is told the parent's
// directory through BELVAREN_MEDIA_BENCH_OUT.
const fs::path kWorkDir = fs::temp_directory_path() / ("belvaren-bench-media-" + std::to_string(::getpid()));

const fs::path& work_dir() {
  fs::create_directories(kWorkDir);
  return kWorkDir;
}

// 6000 x 4000 photo-like content: smooth gradients plus noise.
const fs::path& big_jpeg() {
  // Built once, on first use; callers fetch it before their loop so that this work is not timed.
  static fs::path path = [] {
    media::init_imaging();
    auto p = work_dir() / "photo-24mp.jpg";
    VipsImage *xyz = nullptr, *noise = nullptr, *sum = nullptr, *rgb = nullptr, *u8 = nullptr;
    vips_xyz(&xyz, 6000, 4000, nullptr);
    vips_gaussnoise(&noise, 6000, 4000, "sigma", 20.0, "mean", 0.0, nullptr);
    VipsImage* scaled = nullptr;
    // The two bands hold x and y. Scaled by 0.04, x runs from 0 to about 240 and y from 0 to about
    // 160.
    vips_linear1(xyz, &scaled, 0.04, 0.0, nullptr);
    VipsImage* bands[3];
    vips_extract_band(scaled, &bands[0], 0, nullptr);
    vips_extract_band(scaled, &bands[1], 1, nullptr);
    // The third band is x plus y and reaches about 400; the cast to 8 bits below clips it at 255,
    // as it clips negative noise at 0.
    vips_add(bands[0], bands[1], &bands[2], nullptr);
    vips_bandjoin(bands, &rgb, 3, nullptr);
    VipsImage* noisy3 = nullptr;
    VipsImage* n3[3] = {noise, noise, noise};
    vips_bandjoin(n3, &noisy3, 3, nullptr);
    vips_add(rgb, noisy3, &sum, nullptr);
    vips_cast(sum, &u8, VIPS_FORMAT_UCHAR, nullptr);
    VipsImage* tagged = nullptr;
    vips_copy(u8, &tagged, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    // The calls above mostly just link up a pipeline; the pixels are computed as the save pulls
    // them through.
    vips_jpegsave(tagged, p.c_str(), "Q", 90, nullptr);
    // Each image holds references to its inputs, so these only drop our own, once the save is
    // over.
    for (VipsImage* im : {xyz, noise, scaled, bands[0], bands[1], bands[2], rgb, noisy3, sum, u8, tagged})
      g_object_unref(im);
    return p;
  }();
  return path;
}

const fs::path& movie() {
  static fs::path path = [] {
    auto p = work_dir() / "clip.mp4";
    // Ten seconds at 30 frames a second, so 300 video frames, with a sine tone as the audio track.
    std::string line =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=1280x720:rate=30:duration=10 "
        "-f lavfi -i sine=duration=10 -c:v libx264 -preset ultrafast -c:a aac '" +
        p.string() + "'";
    if (std::system(line.c_str()) != 0) std::fprintf(stderr, "ffmpeg could not make the bench clip\n");
    return p;
  }();
  return path;
}

void BM_CompressImage24MpTo1920(benchmark::State& state) {
  const auto& in = big_jpeg();
  for (auto _ : state) {
    auto r = media::compress_image(in, 1920, 80, "jpeg", work_dir());
    if (!r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
    // Deleting the output is part of the timed iteration.
    fs::remove(r->output_path);
  }
  state.counters["input_MB"] = double(fs::file_size(in)) / 1e6;
}
// Wall-clock time, because the library's CPU time covers the main thread and would miss work done
// on imaging threads.
BENCHMARK(BM_CompressImage24MpTo1920)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageThumbnail24Mp(benchmark::State& state) {
  const auto& in = big_jpeg();
  for (auto _ : state) {
    auto r = media::extract_image_thumbnail(in, 320, work_dir());
    if (!r) {
      state.SkipWithError(r.error().c_str());
      break;
    }
    fs::remove(r->path);
  }
}
BENCHMARK(BM_ImageThumbnail24Mp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Mp4Metadata(benchmark::State& state) {
  const auto& in = movie();
  for (auto _ : state) {
    auto r = media::extract_video_metadata(in);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_Mp4Metadata)->Unit(benchmark::kMicrosecond);

// Runs one process to its end under /usr/bin/time, whose own small image is
// what the child starts from, so the peak resident set is the child's
// alone (a child spawned straight from this process would inherit our
// high-water mark). Answers the peak in MB, or -1.
double run_process(std::vector<std::string> argv, const std::vector<std::string>& extra_env = {}) {
  auto rss_file = work_dir() / "rss.txt";
  // Writes the peak resident set in kilobytes to a file of its own, apart from whatever the child
  // prints. The file is overwritten on each run.
  std::vector<std::string> full{"/usr/bin/time", "-f", "%M", "-o", rss_file.string()};
  full.insert(full.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  // These pointers reach into the strings of full, which must not change or go away before the
  // spawn.
  for (auto& a : full) args.push_back(a.data());
  args.push_back(nullptr);
  // The extra variables go first, since a lookup takes the first match and they then win over
  // inherited ones of the same name.
  std::vector<std::string> env_text(extra_env);
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid;
  // posix_spawn does not search PATH, hence the absolute path of time; time itself looks up the
  // command by PATH.
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -1;
  int status = 0;
  // time passes on the exit status of its command, so a missing or failing program ends here as
  // -1.
  if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::FILE* f = std::fopen(rss_file.c_str(), "r");
  if (!f) return -1;
  long kb = -1;
  if (std::fscanf(f, "%ld", &kb) != 1) kb = -1;
  std::fclose(f);
  // For example, 204800 kB is reported as 200 MB.
  return kb < 0 ? -1 : double(kb) / 1024.0;
}

void report_process(benchmark::State& state, const std::vector<std::string>& argv,
                    const std::vector<std::string>& env = {}) {
  double peak = 0;
  for (auto _ : state) {
    double mb = run_process(argv, env);
    if (mb < 0) {
      state.SkipWithError(("could not run " + argv[0]).c_str());
      return;
    }
    // The highest peak of all iterations, not their average.
    peak = std::max(peak, mb);
  }
  state.counters["peak_rss_MB"] = peak;
}

void BM_Process_Ours(benchmark::State& state) {
  // The link is resolved here because /proc/self/exe, opened by time's child, would name time and
  // not this bench.
  report_process(
      state, {fs::read_symlink("/proc/self/exe").string()},
      {"BELVAREN_MEDIA_BENCH_ONE=" + big_jpeg().string(), "BELVAREN_MEDIA_BENCH_OUT=" + work_dir().string()});
}
BENCHMARK(BM_Process_Ours)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Process_Vipsthumbnail(benchmark::State& state) {
  // vipsthumbnail replaces %s with the input's base name, giving vt-photo-24mp.jpg. Each run
  // overwrites it, and Cleanup removes it with the directory.
  report_process(state, {"vipsthumbnail", big_jpeg().string(), "--size", "1920x1920", "-o",
                         (work_dir() / "vt-%s.jpg[Q=80,strip]").string()});
}
BENCHMARK(BM_Process_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Process_ImageMagickConvert(benchmark::State& state) {
  report_process(state, {"convert", big_jpeg().string(), "-resize", "1920x1920", "-quality", "80",
                         (work_dir() / "im.jpg").string()});
}
BENCHMARK(BM_Process_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Defined after kWorkDir and so destroyed before it, while the path is still valid.
struct Cleanup {
  ~Cleanup() {
    // With an error code remove_all reports file system failures here instead of throwing out of a
    // destructor.
    std::error_code ec;
    if (!kChildRun) fs::remove_all(kWorkDir, ec);
  }
} cleanup;

}  // namespace
