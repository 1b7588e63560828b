// Whole-process figures under a display: start-up to first paint, and the
// page-to-native round trip of cache_init. Reports only.
//   window_bench startup [runs]   median time from process start to the page's first paint
//   window_bench roundtrip        median / p99 of 1,000 sequential calls, then 1,000 concurrent
//   window_bench scroll           the scroll floor of minimal_window, in the application's window
//                                 (its context, settings and plug-ins) once its first screen is drawn
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "config/app_context.hpp"
#include "framework/gtk/window.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"
#include "scroll_probe.hpp"

using namespace belvaren;

namespace {

// Both clocks are read during static initialisation, before main, so they stand for process start.
// The steady clock gives durations; the wall clock is there to compare with times the page reports
// in epoch milliseconds.
const auto kStart = std::chrono::steady_clock::now();
const auto kWallStart = std::chrono::system_clock::now();

// Milliseconds from process start to a page's time origin (its navigation start).
double since_start_of(double time_origin_ms) {
  // performance.timeOrigin counts milliseconds from the Unix epoch, as the wall clock does, so the
  // difference is the delay before navigation: an origin of 1,000,250 against a start of 1,000,000
  // gives 250. A wall-clock adjustment between the two readings would shift the result.
  return time_origin_ms -
         std::chrono::duration<double, std::milli>(kWallStart.time_since_epoch()).count();
}

// Carries a probe script into the page through the plug-in interface. It keeps its own copy of the
// text, and handle claims nothing, so the probe's calls are left for the invoke handler that
// run_once installs.
class ScriptPlugin final : public Plugin {
 public:
  explicit ScriptPlugin(std::string s) : s_(std::move(s)) {}
  std::string_view name() const override { return "bench"; }
  std::string page_script() const override { return s_; }
  bool handle(AppHandle&, const Authority&, std::string_view, Invocation&) override { return false; }

 private:
  std::string s_;
};

// Polls every 5 ms from DOMContentLoaded until #root has a child, then waits two animation frames:
// the second callback runs once the frame holding that first content has been through rendering.
// rendered is taken before those frames and pageMs after them, both relative to origin. A missing
// navigation entry gives -1 for dcl and load.
const char* kPaintScript = R"JS(
(function () {
  function check() {
    const root = document.getElementById('root');
    if (root && root.childElementCount > 0) {
      // When the first screen reached the document (BELVAREN_BENCH_VERBOSE shows it).
      const rendered = performance.now();
      requestAnimationFrame(() => requestAnimationFrame(() => window.__BELVAREN__.invoke('__painted', {
        pageMs: performance.now(),
        rendered,
        origin: performance.timeOrigin,
        dcl: performance.getEntriesByType('navigation')[0]?.domContentLoadedEventStart ?? -1,
        // The load event, after which the shell starts its background work.
        load: performance.getEntriesByType('navigation')[0]?.loadEventStart ?? -1,
        // The engine's own first contentful paint, beside this probe's two frames.
        paints: performance.getEntriesByType('paint').map((p) => [p.name, Math.round(p.startTime)]),
        // Any marks the page set while it started.
        marks: performance.getEntriesByType('mark').map((m) => [m.name, Math.round(m.startTime)]),
      })));
    } else setTimeout(check, 5);
  }
  document.addEventListener('DOMContentLoaded', check);
})();
)JS";

// Fifty unrecorded calls warm the path up before timing starts. The 1,000 sequential times are
// sorted numerically, so index 500 is the upper of the two middle values and index 990 the 991st
// smallest. allSettled keeps a rejected call from ending the concurrent batch, and fulfilled tells
// how many succeeded.
const char* kRoundTripScript = R"JS(
window.addEventListener('load', async () => {
  const b = window.__BELVAREN__;
  for (let i = 0; i < 50; i++) await b.invoke('cache_init');
  const times = [];
  for (let i = 0; i < 1000; i++) {
    const t = performance.now();
    await b.invoke('cache_init');
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  const t0 = performance.now();
  const results = await Promise.allSettled(Array.from({ length: 1000 }, () => b.invoke('cache_init')));
  const concurrentMs = performance.now() - t0;
  await b.invoke('__report', {
    medianMs: times[500], p99Ms: times[990],
    concurrentMs, settled: results.length, fulfilled: results.filter(r => r.status === 'fulfilled').length,
  });
});
)JS";

// The application's first screen drawn and left alone a while (BELVAREN_BENCH_SCROLL_AFTER_MS,
// 8,000 ms, the start's background work done), then its body replaced by the floor's cards.
std::string scroll_script() {
  const char* after = std::getenv("BELVAREN_BENCH_SCROLL_AFTER_MS");
  // Unset or empty gives 8000; text that atoi cannot read gives 0, and a negative number is raised
  // to 0. Going through an integer also means that only digits are spliced into the script as the
  // setTimeout delay.
  const std::string wait = std::to_string(after && *after ? std::max(0, std::atoi(after)) : 8000);
  // The enclosing function keeps SCROLL_CARDS_CSS, scrollFloor and check out of the global scope,
  // which the application's own scripts share.
  return "(function () {" + belvaren_bench::scroll_floor_source() + R"JS(
  function check() {
    const root = document.getElementById('root');
    if (root && root.childElementCount > 0)
      setTimeout(() => scrollFloor((figures) => window.__BELVAREN__.invoke('__report', { figures })), )JS" +
         wait + R"JS();
    else setTimeout(check, 20);
  }
  document.addEventListener('DOMContentLoaded', check);
})();
)JS";
}

// Runs the whole application once with the script injected and returns 0, or 1 when the
// application reports an error. report may be null; otherwise it receives the probe's JSON and
// must outlive the call, because the handler holds the bare pointer.
int run_once(const char* script, Json* report) {
  Builder builder;
  builder.plugin(std::make_unique<ScriptPlugin>(script));
  builder.invoke_handler([report](AppHandle& app, Invocation call) {
    // The two probe names are taken here and end the run. Other calls go on to the application's
    // own dispatcher, so cache_init is timed along its real route.
    if (call.name == "__painted" || call.name == "__report") {
      if (report && std::holds_alternative<Json>(call.payload)) *report = std::get<Json>(call.payload);
      if (call.name == "__painted") {
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
        std::printf("%.1f\n", ms);
        if (report) *report = std::get<Json>(call.payload);
        if (std::getenv("BELVAREN_BENCH_VERBOSE")) {
          const Json& page = std::get<Json>(call.payload);
          std::fprintf(stderr, "page: %s\n", page.dump().c_str());
          if (page.contains("origin") && page["origin"].is_number())
            std::fprintf(stderr, "navigation start: %.1f ms\n", since_start_of(page["origin"].get<double>()));
        }
        // Under startup this output is a pipe, which stdio buffers in full; flushing hands the
        // figure over before shutdown begins.
        std::fflush(stdout);
      }
      // Answered before quitting, so that the page's pending promise is not left to the teardown.
      call.responder->resolve(Json());
      gtk::quit();
      return true;
    }
    return dispatch_command(app, std::move(call));
  });
  builder.setup(setup);
  auto since_start = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
  };
  // Verbose timings go to stderr, which leaves stdout with the single number that the parent
  // process parses.
  const bool verbose = std::getenv("BELVAREN_BENCH_VERBOSE") != nullptr;
  auto context = build_app_context(embedded_assets());
  if (verbose) {
    std::fprintf(stderr, "context built: %.1f ms\n", since_start());
    // Emitted just before the engine launches a web process; the page's context is
    // the application's own, made when its window is, so the hook is on every context
    // and the first launch is the page's.
    g_type_class_ref(WEBKIT_TYPE_WEB_CONTEXT);  // its signals exist once the class does
    // The hook is given the address of since_start, a local that stays alive because the
    // application runs inside this function.
    g_signal_add_emission_hook(
        g_signal_lookup("initialize-web-extensions", WEBKIT_TYPE_WEB_CONTEXT), 0,
        +[](GSignalInvocationHint*, guint, const GValue*, gpointer since) -> gboolean {
          std::fprintf(stderr, "web process launched: %.1f ms\n", (*static_cast<decltype(since_start)*>(since))());
          // FALSE removes the hook after its first emission, so later web processes print nothing.
          return FALSE;
        },
        &since_start, nullptr);
  }
  auto st = gtk::run_application_with(std::move(builder), std::move(context), [&](AppHandle&) {
    if (verbose) std::fprintf(stderr, "window created and set-up done: %.1f ms\n", since_start());
  });
  if (!st) {
    std::fprintf(stderr, "%s\n", st.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "startup";
  auto data = std::filesystem::temp_directory_path() / ("belvaren-bench-" + std::to_string(getpid()));
  // Set before the application or GLib asks for the data directory, so that their data goes under
  // the temporary one. A startup-once child runs this too and gets a directory named after its own
  // process id.
  setenv("XDG_DATA_HOME", data.c_str(), 1);
  if (mode == "startup-once") return run_once(kPaintScript, nullptr);
  if (mode == "startup") {
    int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      // Each sample needs a fresh process because kStart is fixed once, at process start. The
      // quotes keep a program path containing spaces as one shell word.
      std::string cmd = std::string("'") + argv[0] + "' startup-once";
      FILE* p = popen(cmd.c_str(), "r");
      char buf[64] = {0};
      // The child's first line is its figure. A run that prints nothing adds no sample, so the
      // count printed below can be lower than runs.
      if (p && fgets(buf, sizeof buf, p)) ms.push_back(std::atof(buf));
      if (p) pclose(p);
    }
    std::sort(ms.begin(), ms.end());
    // atoi gives 0 for a word, so a non-numeric argument ends here as well, before the indexing
    // below needs at least one element.
    if (ms.empty()) return 1;
    // Index size / 2 of the sorted samples: nine give the fifth smallest, and eight give the fifth
    // too, the upper of the middle pair.
    std::printf("start-up to first paint: median %.1f ms, min %.1f ms, max %.1f ms over %zu runs\n", ms[ms.size() / 2],
                ms.front(), ms.back(), ms.size());
    std::filesystem::remove_all(data);
    return 0;
  }
  if (mode == "scroll") {
    const std::string script = scroll_script();
    Json report;
    if (int rc = run_once(script.c_str(), &report); rc != 0) return rc;
    std::printf("%s\n", report.value("figures", std::string("no figures")).c_str());
    return 0;
  }
  if (mode == "roundtrip") {
    Json report;
    int rc = run_once(kRoundTripScript, &report);
    std::printf("cache_init round trip: %s\n", report.dump().c_str());
    std::filesystem::remove_all(data);
    return rc;
  }
  std::fprintf(stderr, "usage: window_bench startup [runs] | roundtrip | scroll\n");
  return 2;
}
