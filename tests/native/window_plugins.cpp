// The real page calls the HTTP and opener plug-ins through the bridge and the authority.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "config/app_context.hpp"
#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "framework/gtk/window.hpp"
#include "framework/plugins/launcher.hpp"

namespace belvaren {
namespace {

// Drives the HTTP plug-in's fetch sequence and two attempts to open something outside, from a
// script running in the real window. A probe plug-in carries the script into the page, and a
// recording launcher takes the place of the desktop. The page's results arrive in the __report
// handler, which stores them under a mutex, answers the page and quits the main loop, so that
// run_application_with returns to the test. The local server's port is known only at run time, so
// its address is added to the grants before the Authority is built from them.
class RecordingLauncher final : public plugins::Launcher {
 public:
  Status open_uri(const std::string& uri) override {
    std::lock_guard lock(m);
    opened.push_back(uri);
    // Reports success though nothing was opened, so the caller carries on as after a real launch.
    return ok_status();
  }
  Status reveal(const std::vector<std::filesystem::path>&) override { return ok_status(); }
  std::mutex m;
  std::vector<std::string> opened;
};

// Claims no command in handle; it is registered for the sake of its page script alone.
class ProbePlugin final : public Plugin {
 public:
  explicit ProbePlugin(std::string script) : script_(std::move(script)) {}
  std::string_view name() const override { return "probe"; }
  std::string page_script() const override { return script_; }
  bool handle(AppHandle&, const Authority&, std::string_view, Invocation&) override { return false; }

 private:
  std::string script_;
};

TEST(WindowPlugins, ThePageFetchesAndOpensLinksOutside) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as no display, the same as an unset one.
  if (!display || !*display) GTEST_SKIP() << "no display";

  httplib::Server server;
  server.Get("/doc.pdf", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("%PDF-1.4 test", "application/pdf");
  });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // The raw string is closed and reopened around base to put the port into the URL. fetch yields a
  // request id, fetch_send a response id, and fetch_read_body is repeated with the latter until
  // done, each chunk being base64. The pause after the click gives the link time to reach the
  // launcher before the report ends the run.
  const std::string script = R"JS(
window.addEventListener('load', async () => {
  const b = window.__BELVAREN__;
  const settle = (p) => p.then(v => ({ ok: true, v }), e => ({ ok: false, v: e }));
  const out = {};
  const rid = await b.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url: ')JS" + base + R"JS(/doc.pdf', headers: [] } });
  const res = await b.invoke('plugin:http|fetch_send', { rid });
  out.status = res.status;
  out.type = (res.headers.find(h => h[0] === 'content-type') || [])[1];
  let body = '';
  for (;;) { const c = await b.invoke('plugin:http|fetch_read_body', { rid: res.rid }); body += atob(c.data); if (c.done) break; }
  out.body = body;
  out.outside = await settle(b.invoke('plugin:http|fetch', { clientConfig: { method: 'GET', url: 'http://example.invalid/x' } }));
  out.refused = await settle(b.invoke('plugin:opener|open_path', { path: '/etc' }));
  const a = document.createElement('a');
  a.href = 'https://files.example/doc.pdf';
  a.target = '_blank';
  a.textContent = 'doc';
  document.body.appendChild(a);
  a.click();
  await new Promise(r => setTimeout(r, 300));
  await b.invoke('__report', out);
});
)JS";

  // Shared, so the test can still read the recorded addresses after the builder has been moved
  // away.
  auto launcher = std::make_shared<RecordingLauncher>();
  std::mutex m;
  Json report;
  Builder builder;
  builder.plugin(plugins::make_opener_plugin_with(true, launcher));
  builder.plugin(make_http_plugin());
  builder.plugin(std::make_unique<ProbePlugin>(script));
  builder.invoke_handler([&](AppHandle&, Invocation call) {
    if (call.name != "__report") return false;
    std::lock_guard lock(m);
    report = std::get<Json>(call.payload);
    // The page awaits this answer, so it is given before the loop is told to quit.
    call.responder->resolve(Json());
    gtk::quit();
    return true;
  });
  auto ctx = build_app_context(embedded_assets());
  GrantTable grants = std::move(build_grant_table()).value();
  for (std::uint64_t id = 1; id <= 5; ++id) grants.command_scopes.at(id).allow.push_back(Json{{"url", base + "/**"}});
  ctx.authority = std::make_shared<Authority>(build_permission_catalogue(), std::move(grants));
  // Ends the loop if the page never reports; the report then stays null and the is_object check
  // names the failure. The thread is detached because joining it would make every run last the
  // full 60 seconds.
  std::thread watchdog([] {
    std::this_thread::sleep_for(std::chrono::seconds(60));
    gtk::quit();
  });
  watchdog.detach();
  auto st = gtk::run_application_with(std::move(builder), std::move(ctx), nullptr);
  server.stop();
  serving.join();
  ASSERT_TRUE(st.ok()) << st.error();

  std::lock_guard lock(m);
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  EXPECT_EQ(report["status"], 200);
  EXPECT_EQ(report["type"], "application/pdf");
  EXPECT_EQ(report["body"], "%PDF-1.4 test");
  // The text names the scope, so the address was turned down by the grants and not by a failed
  // name lookup.
  EXPECT_EQ(report["outside"].dump(), R"({"ok":false,"v":"url not allowed on the configured scope: http://example.invalid/x"})");
  EXPECT_EQ(report["refused"].dump(), R"({"ok":false,"v":"Command plugin:opener|open_path not allowed by ACL"})");
  // Comparing the whole list shows that the link was opened once and that the refused path never
  // reached the launcher.
  EXPECT_EQ(launcher->opened, std::vector<std::string>{"https://files.example/doc.pdf"});
}

}  // namespace
}  // namespace belvaren
