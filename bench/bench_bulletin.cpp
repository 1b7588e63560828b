// Report-card PDFs through preview_bulletin_pdf, for each official template:
// the first compile after start-up (cold, or once the engine was prepared in
// the background as the window does), a warm compile, and a cache hit. The
// compiles report where the time went, the engine's own PDF writing apart
// (print_ms). They need the web engine and a display (xvfb-run); the cache
// hit runs anywhere.
//
// A first compile is only first in a fresh process: run each on its own, e.g.
//   native_bench --benchmark_filter='BM_BulletinFirstCompile/template:0/prepared:1/'
// (template 0 is the secondary card, 1 the primary one).
// In a run that selects several, the later ones are skipped.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "commands/bulletin.hpp"
#include "support/test_app.hpp"

#ifdef BELVAREN_BENCH_WEB_ENGINE
#include <gtk/gtk.h>

#include "framework/gtk/typesetter.hpp"
#endif

namespace belvaren {
namespace {

const char* const kTemplates[] = {"secondaire", "primaire"};

std::filesystem::path source_dir() {
  return std::filesystem::path(BELVAREN_TEST_FIXTURES).parent_path().parent_path().parent_path();
}

std::string sample(const std::string& name) {
  std::ifstream in(std::filesystem::path(BELVAREN_TEST_FIXTURES) / "bulletin" / (name + ".json"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Bench {
  test::TestApp app;
  bool engine = false;
  std::atomic<bool> used{false};  // a report card was compiled in this process
  Bench() {
    app.set_resource_dir(source_dir());
#ifdef BELVAREN_BENCH_WEB_ENGINE
    // The GTK main loop on a thread of its own; compiles post their work to it.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
      std::promise<bool> started;
      auto ready = started.get_future();
      std::thread([this, &started] {
        bool ok = gtk_init_check(nullptr, nullptr);
        if (ok) register_typesetter(app);
        started.set_value(ok);
        if (ok) g_main_loop_run(g_main_loop_new(nullptr, FALSE));
      }).detach();
      engine = ready.get();
    }
#endif
  }
  test::Outcome preview(const std::string& templ, const std::string& data) {
    if (engine) used = true;
    return test::call(app, "preview_bulletin_pdf", Json{{"templateName", "bulletin-" + templ}, {"jsonData", data}});
  }
  // Waits until the background preparation has warmed the engine's views.
  void prepare() {
#ifdef BELVAREN_BENCH_WEB_ENGINE
    std::promise<void> done;
    auto warm = done.get_future();
    prepare_typesetter([&done] { done.set_value(); });
    warm.wait();
#endif
  }
};

Bench& bench() {
  static Bench* b = new Bench();
  return *b;
}

std::string unique(const std::string& data) {
  static std::mt19937_64 rng{std::random_device{}()};
  Json j = Json::parse(data);
  j["benchRun"] = std::to_string(rng());
  return j.dump();
}

// Adds the stages of the compile just done to the running sums.
struct Stages {
  double queue = 0, load = 0, settle = 0, print = 0, total = 0;
  void add() {
#ifdef BELVAREN_BENCH_WEB_ENGINE
    auto t = gtk::last_job_timings();
    queue += t.queue_ms;
    load += t.load_ms;
    settle += t.settle_ms;
    print += t.print_ms;
    total += t.total_ms;
#endif
  }
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    if (n == 0) return;
    state.counters["queue_ms"] = queue / n;
    state.counters["load_ms"] = load / n;
    state.counters["settle_ms"] = settle / n;
    state.counters["print_ms"] = print / n;
    state.counters["engine_ms"] = total / n;
  }
};

// Args: template index, prepared (1) or cold (0).
void BM_BulletinFirstCompile(benchmark::State& state) {
  auto& b = bench();
  const std::string templ = kTemplates[state.range(0)];
  if (!b.engine) {
    state.SkipWithError("no display: the web engine cannot start");
    return;
  }
  if (b.used) {
    state.SkipWithError("not the first compile of this process: run it on its own");
    return;
  }
  if (state.range(1)) b.prepare();
  const std::string data = unique(sample(templ));
  Stages stages;
  for (auto _ : state) {
    auto out = b.preview(templ, data);
    if (!out.ok) state.SkipWithError(out.error().c_str());
    stages.add();
  }
  stages.report(state);
}
BENCHMARK(BM_BulletinFirstCompile)
    ->ArgNames({"template", "prepared"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BulletinWarmCompile(benchmark::State& state) {
  auto& b = bench();
  const std::string templ = kTemplates[state.range(0)];
  if (!b.engine) {
    state.SkipWithError("no display: the web engine cannot start");
    return;
  }
  const std::string base = sample(templ);
  b.preview(templ, unique(base));  // engine and a warm view
  Stages stages;
  for (auto _ : state) {
    state.PauseTiming();
    std::string data = unique(base);
    state.ResumeTiming();
    auto out = b.preview(templ, data);
    if (!out.ok) state.SkipWithError(out.error().c_str());
    stages.add();
  }
  stages.report(state);
}
BENCHMARK(BM_BulletinWarmCompile)->ArgName("template")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BulletinCacheHit(benchmark::State& state) {
  auto& b = bench();
  const std::string templ = kTemplates[state.range(0)];
  const std::string data = sample(templ);
  auto first = b.engine ? b.preview(templ, data) : test::Outcome{};
  if (!first.ok) {
    // Without the engine, a stored PDF of a real report card's size stands in.
    bulletin::CompiledPdfCache::global().insert(bulletin::bulletin_cache_key("bulletin-" + templ, data),
                                                bulletin::PdfBytes(520 * 1024, 0x42));
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = b.preview(templ, data);
    if (!out.ok) {
      state.SkipWithError(out.error().c_str());
      break;
    }
    bytes = out.value.get_ref<const std::string&>().size();
  }
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BulletinCacheHit)->ArgName("template")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace belvaren
