// A hostile script in the application's own page calls commands and plug-ins
// through the real bridge; each call is refused, and the application still
// answers afterwards.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "commands/net_bounds.hpp"
#include "config/app_context.hpp"
#include "framework/gtk/window.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"
#include "support/page_window.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

// Runs one page script in a real window with the HTTP and file plug-ins loaded, then checks what
// each call came back with. The script settles its calls into ok/v pairs, so a rejection becomes
// data and the script goes on to the next call. The whole set returns through a single __report
// call. Meanwhile a loopback server counts requests, which shows whether a call got out before it
// was refused. That server must be listening before the page starts, and its thread must be joined
// before the first assertion on the report.
std::string js_string(const std::string& s) {
  // JSON string syntax is also valid JavaScript, so a quote or backslash in a path cannot end the
  // literal early: a"b becomes "a\"b".
  return Json(s).dump();
}

TEST(WindowHostile, ThePageCannotLeadCommandsOutOfBoundsAndTheAppStillAnswers) {
  if (!test::has_display()) GTEST_SKIP() << "no display";

  test::TempDir root;
  // Must precede the window, so that the application's data folder falls inside the temporary
  // root; the 1 replaces a value already set.
  setenv("XDG_DATA_HOME", root.path().c_str(), 1);
  const std::filesystem::path data = root.path() / kAppIdentifier;
  std::filesystem::create_directories(data);
  // Opening a FIFO for reading blocks until a writer appears, and none does here. It lies in the
  // application's own folder under a video name, so its file type is the reason left to refuse it.
  ASSERT_EQ(::mkfifo((data / "pipe.mp4").c_str(), 0600), 0);

  // A local service the page must not reach.
  httplib::Server local;
  // Atomic because the server's handlers run on other threads than the test.
  std::atomic<int> hits{0};
  local.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content("token", "text/plain");
  });
  local.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++hits;
    res.set_content(R"({"url":"x"})", "application/json");
  });
  // The system picks a free port, and binding before the thread starts makes the number known for
  // BASE.
  int port = local.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { local.listen_after_bind(); });
  while (!local.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/root";

  // SERVICE comes from the same function as the expected texts. Calls that use it have an
  // acceptable address, so their refusal must come from the file path.
  const std::string script = "const BASE = " + js_string(base) + ", DATA = " + js_string(data.string()) +
                             ", HOME = " + js_string(home) +
                             ", SERVICE = " + js_string(bounds::configured_service_origin()) + ";\n" + R"JS(
window.addEventListener('load', async () => {
  const b = window.__BELVAREN__;
  const settle = (p) => p.then(v => ({ ok: true, v }), e => ({ ok: false, v: e }));
  const out = {};
  out.download = await settle(b.invoke('net_download_file', { url: BASE + '/secret', authToken: 't' }));
  out.bashrc = await settle(b.invoke('net_download_file', { url: SERVICE + '/api/download?url=x', authToken: 't', destPath: HOME + '/.bashrc' }));
  out.upload = await settle(b.invoke('net_upload_file', { localPath: '/etc/passwd', uploadUrl: SERVICE + '/api/upload', authToken: 't' }));
  out.uploadAway = await settle(b.invoke('net_upload_file', { localPath: DATA + '/run.sh', uploadUrl: BASE + '/upload', authToken: 't' }));
  out.zero = await settle(b.invoke('media_compress_image', { inputPath: '/dev/zero' }));
  out.meta = await settle(b.invoke('media_extract_metadata', { inputPath: '/etc/no-such-file' }));
  out.fifoThumb = await settle(b.invoke('media_extract_thumbnail', { inputPath: DATA + '/pipe.mp4' }));
  out.fifoReads = await Promise.all(Array.from({ length: 16 },
      () => settle(b.invoke('plugin:fs|read_file', { path: DATA + '/pipe.mp4' }))));
  out.write = await settle(b.invoke('plugin:fs|write_text_file', { path: DATA + '/run.sh', data: 'echo', options: { mode: 0o6777 } }));
  out.mode = (await b.invoke('plugin:fs|stat', { path: DATA + '/run.sh' })).mode;
  out.init = await settle(b.invoke('cache_init'));
  await b.invoke('__report', out);
});
)JS";

  test::PageRun run;
  run.plugins.push_back(make_http_plugin());
  run.plugins.push_back(make_fs_plugin());
  Json report = test::run_page(script, std::move(run));
  // stop() makes listen_after_bind return, and join must follow before any ASSERT: leaving the
  // test with a joinable thread would terminate the process.
  local.stop();
  serving.join();
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  const std::string outside =
      "the path lies outside the folders this application may read (its own folders, its temporary folder and the "
      "download folder)";
  // Comparing the whole object checks the failure flag and the exact text together.
  auto refused = [](const std::string& text) { return Json{{"ok", false}, {"v", text}}; };
  EXPECT_EQ(report["download"], refused("Address not allowed: 127.0.0.1 is a loopback address"));
  EXPECT_EQ(report["bashrc"], refused("Invalid destination path: a download may be written only in the "
                                      "application's media folder or the download folder"));
  EXPECT_EQ(report["upload"], refused("Failed to read file '/etc/passwd': " + outside));
  // The script writes run.sh only after this call, so the text also shows that the address is
  // judged before the file is read.
  EXPECT_EQ(report["uploadAway"], refused("Upload address not allowed: files are sent only to the school service (" +
                                          bounds::configured_service_origin() + ")"));
  EXPECT_EQ(report["zero"], refused("Failed to read input file: " + outside));
  // The file does not exist, yet the answer is the one for a forbidden path, so the page cannot
  // learn which outside files exist.
  EXPECT_EQ(report["meta"], refused("Failed to read file metadata: " + outside));
  EXPECT_EQ(report["fifoThumb"], refused("Failed to read input file: not a regular file"));
  // The sixteen reads are started together and awaited with Promise.all; one that blocked on the
  // FIFO would hold back the report. The size is asserted because the loop below would pass on an
  // empty list.
  ASSERT_EQ(report["fifoReads"].size(), 16u);
  for (const auto& r : report["fifoReads"])
    EXPECT_EQ(
        r, refused("failed to open file at path: " + (data / "pipe.mp4").string() + " with error: not a regular file"));
  EXPECT_EQ(report["write"]["ok"], true) << report["write"].dump();
  // The page asked for 06777. The mask 07000 covers set-user-ID, set-group-ID and sticky, so
  // keeping the request would leave 06000 here instead of 0.
  EXPECT_EQ(report["mode"].get<unsigned>() & 07000, 0u);
  // This call comes after all the refusals, so its success shows that the application still
  // answers.
  EXPECT_EQ(report["init"].dump(), R"({"ok":true,"v":null})");
  EXPECT_EQ(hits.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(home + "/.bashrc.tmp-download"));
}

}  // namespace
}  // namespace belvaren
