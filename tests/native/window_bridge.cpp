// The page bridge's own rules in the real window: malformed calls are answered,
// an answer settles only a call of the page load that made it, and only the
// application's own page gets the camera.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "support/page_window.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using test::has_display;

// Each test loads a script into a real page with run_page and judges the JSON object that the
// script sends back through '__report'. The script turns promise results and errors into plain
// values, so refusals reach the native checks as data. The first test also answers some calls
// itself, through a handler that sees them before the application does. The data folder, and in
// the second test the launch options, are set before the window starts. Without a display the
// tests are skipped.
TEST(WindowBridge, MalformedCallsAreAnsweredAndForeignAnswersIgnored) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);

  // '__hold' is invoked first so that it is call 1. The forged answer then names the right call
  // number but a foreign page load, leaving the page-load check as the one reason to ignore it.
  // The lone surrogates go in once as an argument and once in the command name.
  const std::string script = R"JS(
window.addEventListener('load', async () => {
  const b = window.__BELVAREN__;
  const settle = (p) => p.then(v => ({ ok: true, v }), e => ({ ok: false, v: e }));
  const out = {};
  // Call 1 is held by the native side until released.
  const held = settle(b.invoke('__hold'));
  // An answer naming another page load is not this page's.
  window.__BELVAREN_NATIVE__.settle('0123456789abcdef0123456789abcdef', 1, true, 'forged');
  out.surrogateArg = await settle(b.invoke('cache_init', { text: '\ud800' }));
  out.surrogateName = await settle(b.invoke('cache_\udfff'));
  out.afterwards = await settle(b.invoke('cache_init'));
  await b.invoke('__release');
  out.held = await held;
  await b.invoke('__report', out);
});
)JS";

  // Guards held, which one call stores and a later call uses.
  std::mutex m;
  std::shared_ptr<Responder> held;
  test::PageRun run;
  // Returning true means the handler has taken the call; false passes it on, as happens with
  // cache_init.
  run.handle = [&](AppHandle&, Invocation& call) {
    std::lock_guard lock(m);
    if (call.name == "__hold") {
      // Keeping the responder without using it leaves the page's promise pending.
      held = call.responder;
      return true;
    }
    if (call.name == "__release") {
      // The held call is answered before the release itself. A promise keeps its first settlement,
      // so "real" in the report proves that "forged" did not settle it.
      if (held) held->resolve(Json("real"));
      call.responder->resolve(Json());
      return true;
    }
    return false;
  };
  Json report = test::run_page(script, std::move(run));
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  EXPECT_EQ(report["surrogateArg"].dump(), R"({"ok":false,"v":"Invalid call: the message is not valid JSON"})");
  EXPECT_EQ(report["surrogateName"].dump(), R"({"ok":false,"v":"Invalid call: the message is not valid JSON"})");
  // A valid call still works after the two malformed ones, so they did not break the bridge.
  EXPECT_EQ(report["afterwards"].dump(), R"({"ok":true,"v":null})");
  EXPECT_EQ(report["held"].dump(), R"({"ok":true,"v":"real"})");
}

// The photo field's camera: the application's own page may capture video, and
// nothing else is granted.
TEST(WindowBridge, OnlyTheOwnPageGetsTheCamera) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  // Mock devices let a granted video request succeed on a machine without a camera.
  gtk::set_launch_options({.automation = false, .mock_capture_devices = true});

  const std::string script = R"JS(
window.addEventListener('load', async () => {
  const ask = (c) => navigator.mediaDevices.getUserMedia(c).then(s => { s.getTracks().forEach(t => t.stop()); return 'granted'; }, e => e.name);
  const out = { video: await ask({ video: true }), audio: await ask({ audio: true }),
                screen: await navigator.mediaDevices.getDisplayMedia({ video: true }).then(() => 'granted', e => e.name) };
  await window.__BELVAREN__.invoke('__report', out);
});
)JS";
  Json report = test::run_page(script);
  // Back to the defaults before the assertions, which may leave the test early and would otherwise
  // let the mock devices leak into later tests.
  gtk::set_launch_options({});
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  EXPECT_EQ(report["video"], "granted");
  EXPECT_EQ(report["audio"], "NotAllowedError");
  // The name of the error is left open here; what matters is that screen capture is not granted.
  EXPECT_NE(report["screen"], "granted");
}

}  // namespace
}  // namespace belvaren
