// Window tests: the real executable's window, and the real page calling commands
// through the bridge. Need a display (CI runs them under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "config/app_context.hpp"
#include "framework/gtk/window.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"
#include "support/page_window.hpp"
#include "support/test_app.hpp"

namespace belvaren {

// In window_x11.cpp: Xlib's macros must stay out of this file.
bool request_close(unsigned long window);

namespace {

using test::shell;

using test::has_display;

// Starts the executable with its own data folder; stops it at destruction.
class RunningApp {
 public:
  // The trailing & lets the shell return at once, and $! is the process id. env replaces itself
  // with the program, so that id is the program's own. Its output is redirected, which leaves the
  // id as the only text to read.
  RunningApp(const std::filesystem::path& data, const std::string& extra_env = "") {
    log_ = data / "stderr.txt";
    std::string cmd = "env XDG_DATA_HOME='" + data.string() + "' " + extra_env + " " + BELVAREN_EXECUTABLE + " </dev/null >/dev/null 2>'" +
                      log_.string() + "' & echo $!";
    // stoi stops at the newline, so "4711\n" gives 4711; it throws if no number was printed.
    pid_ = std::stoi(shell(cmd));
  }
  ~RunningApp() {
    // The guard matters: kill with -1 would signal every process the user may signal. The short
    // sleep gives the program time to let go of its data folder before that is removed.
    if (pid_ > 0) shell("kill " + std::to_string(pid_) + " 2>/dev/null; sleep 0.2");
  }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  std::filesystem::path log_;
};

// Polls for about 20 seconds (200 tries, 100 ms apart) and returns the raw output, one window id
// per line, or an empty string when time runs out. Callers cut out the first line themselves.
std::string wait_for_window(const std::string& pid) {
  for (int i = 0; i < 200; ++i) {
    std::string ids = shell("xdotool search --onlyvisible --pid " + pid + " --name '^Belvaren Ziduv$' 2>/dev/null");
    if (!ids.empty()) return ids;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

TEST(Window, TheExecutableOpensOneCentredWindowAndPaintsThePage) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  // Declared after data, so it is destroyed first: the program stops before its folder is deleted.
  RunningApp app(data.path());
  std::string ids = wait_for_window(std::to_string(app.pid()));
  ASSERT_FALSE(ids.empty()) << "no window titled Belvaren Ziduv";
  // Each id ends in a newline, so one newline means exactly one window.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), '\n'), 1) << ids;
  std::string id = ids.substr(0, ids.find('\n'));

  std::string info = shell("xwininfo -id " + id);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Width: (\\d+)\\s+Height: (\\d+)"))) << info;
  EXPECT_EQ(m[1], "1280");
  EXPECT_EQ(m[2], "800");
  std::string root = shell("xwininfo -root");
  std::smatch r;
  ASSERT_TRUE(std::regex_search(root, r, std::regex("Width: (\\d+)\\s+Height: (\\d+)")));
  std::smatch pos;
  // The sign is optional because a window larger than the screen can start at a negative position.
  ASSERT_TRUE(std::regex_search(info, pos, std::regex("Absolute upper-left X:\\s+(-?\\d+)\\s+Absolute upper-left Y:\\s+(-?\\d+)")));
  // On a 1920 by 1080 screen the expected corner is (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 =
  // 140; two pixels of slack are allowed either way.
  EXPECT_NEAR(std::stoi(pos[1]), (std::stoi(r[1]) - 1280) / 2, 2);
  EXPECT_NEAR(std::stoi(pos[2]), (std::stoi(r[2]) - 800) / 2, 2);

  std::string hints = shell("xprop -id " + id + " WM_NORMAL_HINTS");
  EXPECT_NE(hints.find("minimum size: 1024 by 600"), std::string::npos) << hints;
  // A minimum without a maximum means the user can still enlarge the window.
  EXPECT_EQ(hints.find("maximum size"), std::string::npos) << hints;

  // Set-up runs right after the window is shown: the data folder and database appear.
  auto db_file = data.path() / kAppIdentifier / "nolka_cache.db";
  // The window can be visible before set-up has finished, so the file gets about 10 seconds to
  // appear.
  for (int i = 0; i < 100 && !std::filesystem::exists(db_file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(std::filesystem::exists(db_file));

  // The page painted: the window holds more than a blank surface.
  std::string colours;
  for (int i = 0; i < 100; ++i) {
    // %k prints the number of distinct colours in the captured window; a blank surface has very
    // few. The output is empty if the capture failed, which is why the loop tests for that before
    // stoi.
    colours = shell("import -window " + id + " -format %k info: 2>/dev/null");
    if (!colours.empty() && std::stoi(colours) > 20) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(colours.empty());
  EXPECT_GT(std::stoi(colours), 20) << "the window looks blank";
}

TEST(Window, ClosingTheWindowEndsTheProcessWithCodeZero) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  auto code_file = data.path() / "code.txt";
  // The subshell stays behind to write the exit status to a file, as the program is not a direct
  // child of the test. timeout passes on the program's own status, or gives 124 if the 60 seconds
  // run out.
  std::string cmd = "(env XDG_DATA_HOME='" + data.path().string() + "' timeout 60 " + BELVAREN_EXECUTABLE +
                    " </dev/null >/dev/null 2>/dev/null; echo $? > '" + code_file.string() + "') >/dev/null 2>&1 & echo $!";
  // The id is pasted into the next command, where a trailing newline would split the line before
  // the pipe.
  auto trimmed = [](std::string t) {
    while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.pop_back();
    return t;
  };
  // subshell -> timeout -> the program
  std::string pid = trimmed(shell(cmd));
  // Goes down two levels, one child each time. A child may not exist yet when its parent is first
  // seen, so each level is polled.
  for (int depth = 0; depth < 2; ++depth) {
    std::string child;
    for (int i = 0; i < 100 && child.empty(); ++i) {
      child = trimmed(shell("pgrep -P " + pid + " | head -1"));
      if (child.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(child.empty());
    pid = child;
  }
  std::string ids = wait_for_window(pid);
  ASSERT_FALSE(ids.empty());
  auto db_file = data.path() / kAppIdentifier / "nolka_cache.db";
  // Waits for the database so that the close request meets an application that has been set up.
  for (int i = 0; i < 100 && !std::filesystem::exists(db_file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Asks for a close as the window's button would, without a signal, so the status comes from the
  // program's normal way out.
  ASSERT_TRUE(request_close(std::stoul(ids.substr(0, ids.find('\n')))));

  std::string code;
  // The redirection creates the file before echo fills it, so an empty read means "not yet" and
  // the file is opened afresh on each try.
  for (int i = 0; i < 200 && code.empty(); ++i) {
    std::ifstream in(code_file);
    std::getline(in, code);
    if (code.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(code, "0");
}

struct ExitCase {
  std::string name;
  // Prepares the broken state under the given root before the program starts, then returns the
  // value to export.
  std::function<std::string(const std::filesystem::path&)> data_home;  // value of XDG_DATA_HOME
  std::string message;
};

TEST(Window, StartUpFailuresEndWithCode101AndOneLine) {
  if (!has_display()) GTEST_SKIP() << "no display";
  const std::vector<ExitCase> cases = {
      {"regular file where the folder should be",
       [](const std::filesystem::path& root) {
         // A file with the folder's name makes creating that folder fail. The temporary stream is
         // closed at the end of the statement, so the byte is on disk before the launch.
         std::ofstream(root / kAppIdentifier) << "x";
         return root.string();
       },
       "Failed to setup app: error encountered during setup hook: Failed to create app data dir: "},
      {"database that is not SQLite",
       [](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / kAppIdentifier);
         // The content must not be empty: SQLite takes an empty file for a new database, while
         // 4096 bytes of z lack its header and are rejected.
         std::ofstream(root / kAppIdentifier / "nolka_cache.db") << std::string(4096, 'z');
         return root.string();
       },
       "Failed to setup app: error encountered during setup hook: Failed to open SQLite: file is not a database"},
      {"data folder that is not UTF-8",
       [](const std::filesystem::path& root) { return (root / "\xff\xfe").string(); },
       "Failed to setup app: error encountered during setup hook: Invalid DB path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh root for each case, so one case's broken files cannot affect the next.
    test::TempDir root;
    std::string home = c.data_home(root.path());
    auto err_file = root.path() / "stderr.txt";
    // From the temp folder: with an unusable data home the web engine writes its own data relative to it.
    std::string cmd = "cd '" + root.path().string() + "' && env XDG_DATA_HOME='" + home + "' timeout 60 " + BELVAREN_EXECUTABLE + " 2>'" +
                      err_file.string() + "'; echo $?";
    // There is no & here, so the call lasts until the program ends. Its standard output is not
    // redirected, so the comparison with "101\n" also fails if it prints anything there.
    std::string code = shell(cmd);
    EXPECT_EQ(code, "101\n");
    std::ifstream in(err_file);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only our one line (GTK may add its own warnings on odd displays; none expected here).
    EXPECT_EQ(all.rfind(c.message, 0), 0u) << all;
    // Together with the prefix check above, one newline means the message is the whole output and
    // is properly ended.
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1) << all;
  }
}

// The real page in-process: calls through the bridge, checked from the page.
TEST(Window, ThePageCallsCommandsAndGetsTheExactTexts) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);

  // Runs once the document has loaded; the outcomes come back through a private command.
  const std::string script = R"JS(
window.addEventListener('load', async () => {
  const b = window.__BELVAREN__;
  const settle = (p) => p.then(v => ({ ok: true, v }), e => ({ ok: false, v: e }));
  const out = {};
  // The document the window loaded; the application may move its address on at once.
  out.href = performance.getEntriesByType('navigation')[0].name;
  const root = document.getElementById('root');
  for (let i = 0; i < 100 && root && root.childElementCount === 0; i++) await new Promise(r => setTimeout(r, 50));
  out.rootChildren = root ? root.childElementCount : -1;
  out.init = await settle(b.invoke('cache_init'));
  out.unknown = await settle(b.invoke('no_such_command', {}));
  out.capital = await settle(b.invoke('Cache_init'));
  out.badLimit = await settle(b.invoke('cache_get_messages', { conversationId: 'c', limit: 2.5 }));
  // A forged message without the bridge's secret, and one from a child frame, are dropped.
  window.webkit.messageHandlers.belvaren.postMessage('1 0123456789abcdef0123456789abcdef ' + JSON.stringify({ nonce: 'guess', kind: 'invoke', id: 1, cmd: 'cache_init', args: {} }));
  const frame = document.createElement('iframe');
  frame.srcdoc = "<script>try{window.webkit.messageHandlers.belvaren.postMessage('2 0123456789abcdef0123456789abcdef '+JSON.stringify({nonce:'guess',id:2,cmd:'cache_init',args:{}}))}catch(e){}<\/script>";
  document.body.appendChild(frame);
  out.childHasBridge = await new Promise(r => frame.onload = () => r(!!frame.contentWindow.__BELVAREN__));
  await new Promise(r => setTimeout(r, 300));
  await b.invoke('__report', out);
});
)JS";

  std::mutex m;
  int cache_init_calls = 0;
  test::PageRun run;
  // Only watches: returning false leaves each call to the real commands, whose answers the page
  // reports.
  run.handle = [&](AppHandle&, Invocation& call) {
    std::lock_guard lock(m);
    // The match is exact, so the script's Cache_init call is not counted.
    if (call.name == "cache_init") ++cache_init_calls;
    return false;
  };
  Json report = test::run_page(script, std::move(run));

  std::lock_guard lock(m);
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  // Taken from the navigation entry, which keeps the address first loaded even after the
  // application changes its route.
  EXPECT_EQ(report["href"], "belvaren://localhost/index.html");
  EXPECT_GT(report["rootChildren"].get<int>(), 0) << "the application did not render";
  EXPECT_EQ(report["init"].dump(), R"({"ok":true,"v":null})");
  EXPECT_EQ(report["unknown"].dump(), R"({"ok":false,"v":"Command no_such_command not found"})");
  EXPECT_EQ(report["capital"].dump(), R"({"ok":false,"v":"Command Cache_init not found"})");
  // Without this command in the table the page would get the "not found" text, so the argument
  // error is checked only when it is there.
  if (find_command("cache_get_messages")) {
    EXPECT_EQ(report["badLimit"]["v"],
              "invalid args `limit` for command `cache_get_messages`: invalid type: floating point `2.5`, expected i32");
  }
  // The frame's own window must lack the bridge object, although its parent page has it.
  EXPECT_FALSE(report["childHasBridge"].get<bool>());
  // The script's own cache_init accounts for the one call. Each forged message names the same
  // command, so one that was accepted would raise the count to 2, and both to 3.
  EXPECT_EQ(cache_init_calls, 1) << "a forged call got through";
}

}  // namespace
}  // namespace belvaren
