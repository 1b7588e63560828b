// Report-card PDFs: first compile (engine start-up included), warm compile,
// and a cache hit of preview_bulletin_pdf for the secondary sample.
// The compiles need the web engine and a display (xvfb-run); the cache hit runs anywhere.
#include <benchmark/benchmark.h>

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

std::filesystem::path source_dir() {
  return std::filesystem::path(BELVAREN_TEST_FIXTURES).parent_path().parent_path().parent_path();
}

std::string secondary_sample() {
  std::ifstream in(std::filesystem::path(BELVAREN_TEST_FIXTURES) / "bulletin" / "secondaire.json", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Bench {
  test::TestApp app;
  bool engine = false;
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
  test::Outcome preview(const std::string& data) {
    return test::call(app, "preview_bulletin_pdf", Json{{"templateName", "bulletin-secondaire"}, {"jsonData", data}});
  }
};

Bench& bench() {
  static Bench* b = new Bench();
  return *b;
}

std::string unique(const std::string& data) {
  static std::mt19937_64 rng{std::random_device{}()};
  Json j = Json::parse(data);
  j["footnoteRun"] = std::to_string(rng());
  return j.dump();
}

void BM_BulletinFirstCompile(benchmark::State& state) {
  auto& b = bench();
  if (!b.engine) {
    state.SkipWithError("no display: the web engine cannot start");
    return;
  }
  for (auto _ : state) {
    auto out = b.preview(unique(secondary_sample()));
    if (!out.ok) state.SkipWithError(out.error().c_str());
  }
}
BENCHMARK(BM_BulletinFirstCompile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BulletinWarmCompile(benchmark::State& state) {
  auto& b = bench();
  if (!b.engine) {
    state.SkipWithError("no display: the web engine cannot start");
    return;
  }
  b.preview(unique(secondary_sample()));  // engine and a warm view
  for (auto _ : state) {
    state.PauseTiming();
    std::string data = unique(secondary_sample());
    state.ResumeTiming();
    auto out = b.preview(data);
    if (!out.ok) state.SkipWithError(out.error().c_str());
  }
}
BENCHMARK(BM_BulletinWarmCompile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_BulletinCacheHit(benchmark::State& state) {
  auto& b = bench();
  const std::string data = secondary_sample();
  auto first = b.engine ? b.preview(data) : test::Outcome{};
  if (!first.ok) {
    // Without the engine, a stored PDF of a real report card's size stands in.
    bulletin::CompiledPdfCache::global().insert(bulletin::bulletin_cache_key("bulletin-secondaire", data),
                                                bulletin::PdfBytes(520 * 1024, 0x42));
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = b.preview(data);
    if (!out.ok) {
      state.SkipWithError(out.error().c_str());
      break;
    }
    bytes = out.value.get_ref<const std::string&>().size();
  }
  state.counters["base64_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BulletinCacheHit)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace belvaren
