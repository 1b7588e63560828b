// The opener, shell and file-system plug-ins, called through the authority.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "framework/plugins/launcher.hpp"
#include "test_plugins_support.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// Records what would have been launched and starts nothing. Both methods append under the mutex;
// the tests read the vectors without it, once `h.call` has returned with the answer.
class RecordingLauncher final : public plugins::Launcher {
 public:
  Status open_uri(const std::string& uri) override {
    std::lock_guard lock(m);
    // Recorded before `fail` is looked at, so a failing launch still counts: the size of 2
    // expected at the end of RefusalsAndFailures includes one.
    opened.push_back(uri);
    if (fail) return err("no handler for this scheme");
    return ok_status();
  }
  Status reveal(const std::vector<fs::path>& paths) override {
    std::lock_guard lock(m);
    // Appends and keeps duplicates, so revealing the same file in two calls leaves it in the list
    // twice.
    revealed.insert(revealed.end(), paths.begin(), paths.end());
    return ok_status();
  }
  std::mutex m;
  std::vector<std::string> opened;
  std::vector<fs::path> revealed;
  // Makes `open_uri` report an error after recording; `reveal` ignores it. A test that sets it
  // puts it back before its later calls.
  bool fail = false;
};

// The opener and the shell plug-in share one launcher, so a launch through either shows up in the
// same list. The member initialisers run before the constructor body, so `launcher` is already set
// when the plug-ins receive it.
struct OpenerFixture : ::testing::Test {
  OpenerFixture() {
    h.builder.plugin(plugins::make_opener_plugin_with(true, launcher));
    h.builder.plugin(make_http_plugin());
    h.builder.plugin(plugins::make_shell_plugin_with(launcher));
    h.builder.plugin(make_fs_plugin());
  }
  std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
  test::PluginHarness h;
};

// Each address goes through the whole call path and is checked twice: by the answer the page gets
// and by what reached the launcher.
TEST_F(OpenerFixture, OpensOnlyOutboundAddresses) {
  struct Case {
    const char* url;
    const char* launched;  // null: refused
  };
  const Case cases[] = {
      {"https://files.example/teachers/cv.pdf", "https://files.example/teachers/cv.pdf"},
      {"http://localhost:3000/api/download?url=x", "http://localhost:3000/api/download?url=x"},
      {"mailto:direction@ecole.example", "mailto:direction@ecole.example"},
      {"tel:+243810000000", "tel:+243810000000"},
      {"HTTPS://files.example/a", "https://files.example/a"},
      {"file:///etc/passwd", nullptr},
      {"javascript:alert(1)", nullptr},
      {"JavaScript:alert(1)", nullptr},
      {"data:text/html,<b>x</b>", nullptr},
      {"ftp://files.example/a", nullptr},
      {"smb://server/share", nullptr},
      {"/etc/passwd", nullptr},
      {"https:", nullptr},
      {"https:///etc/passwd", nullptr},
      {"mailto:", nullptr},
      {" https://files.example/", nullptr},
      {"https://files.example/a b", nullptr},
      {"https://files.example/\n--help", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The launcher lives for the whole test. Without this, a refused case would still see the
    // address launched by the case before it.
    launcher->opened.clear();
    auto out = h.call("plugin:opener|open_url", Json{{"url", c.url}});
    if (c.launched) {
      EXPECT_TRUE(out.ok) << out.error();
      EXPECT_EQ(launcher->opened, std::vector<std::string>{c.launched});
    } else {
      EXPECT_FALSE(out.ok);
      // A refusal quotes the address just as the page wrote it, so "JavaScript:alert(1)" keeps its
      // capitals here.
      EXPECT_EQ(out.error(), std::string("Not allowed to open url ") + c.url);
      EXPECT_TRUE(launcher->opened.empty());
    }
  }
}

// The wording tells which layer answered: "Not allowed to open url" comes from the plug-in, "not
// allowed by ACL" from the authority before it.
TEST_F(OpenerFixture, RefusalsAndFailures) {
  // A program chosen by the page is never started.
  auto with = h.call("plugin:opener|open_url", Json{{"url", "https://a.example/"}, {"with", "/bin/sh"}});
  EXPECT_EQ(with.error(), "Not allowed to open url https://a.example/ with /bin/sh");
  // `with` null is the same as absent.
  EXPECT_TRUE(h.call("plugin:opener|open_url", Json{{"url", "https://a.example/"}, {"with", nullptr}}).ok);
  // An argument error names the bare command, `open_url`, while the ACL messages below carry the
  // full "plugin:opener|open_url".
  EXPECT_EQ(h.call("plugin:opener|open_url", Json::object()).error(),
            "invalid args `url` for command `open_url`: missing required key url");
  // A launch that fails is a failure for the page, not a success.
  launcher->fail = true;
  auto failed = h.call("plugin:opener|open_url", Json{{"url", "tel:+33100000000"}});
  EXPECT_FALSE(failed.ok);
  // The launcher's own error text is passed on to the page behind the address.
  EXPECT_EQ(failed.error(), "Failed to open url tel:+33100000000: no handler for this scheme");
  // Put back so that the calls below can fail for no other reason than the ACL.
  launcher->fail = false;
  // Not granted: the authority answers before the plug-in.
  EXPECT_EQ(h.call("plugin:opener|open_path", Json{{"path", "/etc"}}).error(),
            "Command plugin:opener|open_path not allowed by ACL");
  // Another window or a remote page reaches nothing.
  EXPECT_EQ(h.call("plugin:opener|open_url", Json{{"url", "https://a.example/"}}, "popup").error(),
            "Command plugin:opener|open_url not allowed by ACL");
  // The window is the permitted "main" here and just the last argument, `local`, is false, so the
  // refusal comes from the page being remote.
  EXPECT_EQ(h.call("plugin:opener|open_url", Json{{"url", "https://a.example/"}}, "main", false).error(),
            "Command plugin:opener|open_url not allowed by ACL");
  EXPECT_EQ(launcher->opened.size(), 2u);  // the `with: null` call and the failing launch
}

// Covers both forms of the argument, a single `path` and a list `paths`, then the limits on what
// may be shown.
TEST_F(OpenerFixture, RevealsExistingItems) {
  fs::path file = h.root.path() / "tmp" / "bulletin.pdf";
  std::ofstream(file) << "%PDF";
  auto one = h.call("plugin:opener|reveal_item_in_dir", Json{{"path", file.string()}});
  ASSERT_TRUE(one.ok) << one.error();
  auto many = h.call("plugin:opener|reveal_item_in_dir", Json{{"paths", Json::array({file.string()})}});
  ASSERT_TRUE(many.ok) << many.error();
  // One entry from each call, in call order; the path arrives at the launcher unchanged.
  EXPECT_EQ(launcher->revealed, (std::vector<fs::path>{file, file}));

  // Outside the application's folders, an existing file and a missing one get the same answer.
  std::ofstream(h.root.path() / "outside.pdf") << "%PDF";
  fs::create_directories(h.root.path() / "tmp" / "sub");
  // The link's name lies inside the tmp folder but its target does not, so a check on the written
  // path alone would let it through.
  fs::create_symlink(h.root.path() / "outside.pdf", h.root.path() / "tmp" / "sub" / "link.pdf");
  const std::string outside = ": the path lies outside the folders this application may show";
  // Inside the folders a missing file is reported as missing. Outside them "missing.pdf" reads the
  // same as "outside.pdf", so the page cannot probe which files exist there.
  struct Case {
    fs::path path;
    std::string error;
  } cases[] = {
      {h.root.path() / "tmp" / "nope", ": path does not exist"},
      {h.root.path() / "outside.pdf", outside},
      {h.root.path() / "missing.pdf", outside},
      {h.root.path() / "tmp" / ".." / "outside.pdf", outside},
      {h.root.path() / "tmp" / "sub" / "link.pdf", outside},
      {"/", outside},
  };
  // The message repeats the path as it was sent: "tmp/../outside.pdf" is judged by where it leads
  // but shown with its ".." still in it.
  for (const auto& c : cases)
    EXPECT_EQ(h.call("plugin:opener|reveal_item_in_dir", Json{{"path", c.path.string()}}).error(),
              "Failed to reveal " + c.path.string() + c.error);
  EXPECT_FALSE(h.call("plugin:opener|reveal_item_in_dir", Json{{"path", "relative.pdf"}}).ok);
  EXPECT_FALSE(h.call("plugin:opener|reveal_item_in_dir", Json::object()).ok);
  // Still the two entries from the successful calls above, so no refused path reached the
  // launcher.
  EXPECT_EQ(launcher->revealed.size(), 2u);
}

// The shell command takes its address under the key `path`, yet applies the opener's rules and
// answers with the opener's wording.
TEST_F(OpenerFixture, ShellOpenUsesTheSameLauncher) {
  EXPECT_TRUE(h.call("plugin:shell|open", Json{{"path", "https://a.example/doc"}}).ok);
  EXPECT_EQ(launcher->opened, std::vector<std::string>{"https://a.example/doc"});
  // The last entry begins as a valid https address, so looking at the scheme alone would not be
  // enough to refuse it.
  for (const char* bad : {"/usr/bin/xterm", "file:///etc/passwd", "$(reboot)", "https://a.example/;rm -rf ~"}) {
    EXPECT_EQ(h.call("plugin:shell|open", Json{{"path", bad}}).error(), std::string("Not allowed to open url ") + bad);
  }
  EXPECT_EQ(h.call("plugin:shell|open", Json{{"path", "https://a.example/"}, {"with", "firefox"}}).error(),
            "Not allowed to open url https://a.example/ with firefox");
  EXPECT_EQ(h.call("plugin:shell|execute", Json::object()).error(), "Command plugin:shell|execute not allowed by ACL");
  // The first call is the one launch; none of the refused ones added to it.
  EXPECT_EQ(launcher->opened.size(), 1u);
}

// ---- Link handling in the page ----

std::string run_node(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  // A command that cannot be started gives an empty result. The caller then fails to parse it as a
  // JSON object, so the test fails instead of crashing.
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The exit status is dropped; the caller judges a run by its output.
  pclose(p);
  return out;
}

// Runs the plug-in's page script under node with jsdom. The fixture program prints one JSON object
// keyed by case name, holding the calls made to the native side and whether the click's default
// action was prevented.
TEST(OpenerLinks, ClicksOnOutboundLinksGoToTheOpener) {
  const fs::path modules = fs::path(BELVAREN_SOURCE_DIR) / "node_modules" / "jsdom";
  // The folder is looked for first, so no process is started where jsdom is not installed.
  if (!fs::exists(modules) || std::system("node --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "node with jsdom is not available";
  auto plugin = make_opener_plugin(true);
  const std::string script = plugin->page_script();
  ASSERT_FALSE(script.empty());
  // With the flag off there is no script at all, so links stay with the web view.
  EXPECT_TRUE(make_opener_plugin(false)->page_script().empty());

  test::TempDir dir;
  const fs::path script_file = dir.path() / "links.js";
  std::ofstream(script_file) << script;
  // NODE_PATH lets the fixture load jsdom whatever the working directory is. The quotes keep paths
  // with spaces in one piece, and 2>&1 folds node's errors into the output, where they make the
  // parse fail and appear in the failure text.
  const std::string cmd = "NODE_PATH='" + (fs::path(BELVAREN_SOURCE_DIR) / "node_modules").string() + "' node '" +
                          BELVAREN_TEST_FIXTURES "/plugins/link_clicks.cjs' '" + script_file.string() + "' 2>&1";
  // The final `false` turns parse exceptions off: bad output becomes a discarded value, which the
  // next line catches because it is not an object.
  const Json results = Json::parse(run_node(cmd), nullptr, false);
  // The message is evaluated just on failure, so the second run of the command happens only then.
  ASSERT_TRUE(results.is_object()) << run_node(cmd);

  struct Case {
    const char* name;
    const char* invoked;  // the url the opener got, or null: left to the web view
  };
  // "relative-blank" expects a full address: a relative href has to be resolved against the page's
  // own address before it is handed over.
  const Case cases[] = {
      {"blank-https", "https://files.example/doc.pdf"},
      {"blank-http", "http://localhost:3000/x"},
      {"blank-mailto", "mailto:a@ecole.example"},
      {"ctrl-tel", "tel:+243810000000"},
      {"ctrl-https", "https://files.example/ctrl"},
      {"shift-https", "https://files.example/shift"},
      {"nested-span", "https://files.example/nested"},
      {"relative-blank", "https://app.example/docs/guide"},
      {"plain-https", nullptr},
      {"blank-file", nullptr},
      {"blank-javascript", nullptr},
      {"alt-blank", nullptr},
      {"meta-blank", nullptr},
      {"middle-button", nullptr},
      {"page-handled", nullptr},
      {"no-href", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the lookup below, since `operator[]` on a const Json may not be given a
    // missing key.
    ASSERT_TRUE(results.contains(c.name));
    const Json& r = results[c.name];
    if (c.invoked) {
      // Stops the test on any other count, so that indexing element 0 below is valid.
      ASSERT_EQ(r["calls"].size(), 1u) << r.dump();
      EXPECT_EQ(r["calls"][0]["cmd"], "plugin:opener|open_url");
      EXPECT_EQ(r["calls"][0]["args"], (Json{{"url", c.invoked}}));
      // The default action has to be cancelled as well, or the web view would follow the link in
      // addition to the opener.
      EXPECT_TRUE(r["prevented"].get<bool>());
    } else {
      EXPECT_TRUE(r["calls"].empty()) << r.dump();
      // For "page-handled" the absence of a call is enough; its `prevented` flag is left
      // unchecked.
      if (std::string(c.name) != "page-handled") {
        EXPECT_FALSE(r["prevented"].get<bool>());
      }
    }
  }
}

// ---- File system ----

struct FsFixture : ::testing::Test {
  // Creates a real file beside the tmp and data folders. Reading a missing one would fail in any
  // case and would say nothing about the scope.
  FsFixture() {
    h.builder.plugin(make_fs_plugin());
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "secret";
  }
  // The pieces are joined without being normalised, so `tmp("../made")` reaches the plug-in with
  // its ".." intact. `data` works the same way.
  std::string tmp(const std::string& rel = "") const { return (h.root.path() / "tmp" / rel).string(); }
  std::string data(const std::string& rel = "") const { return (h.root.path() / "data" / rel).string(); }
  // Shares its name with the namespace alias. `fs(...)` finds this method, while lookup before
  // `::` ignores functions, so `fs::exists` still means the standard library.
  test::Outcome fs(const std::string& command, Json args) { return h.call("plugin:fs|" + command, std::move(args)); }

  test::PluginHarness h;
  // Declared after `h` because its initialiser reads `h.root`, and members are built in
  // declaration order.
  fs::path outside = h.root.path() / "outside";
};

// One continuous story in which later steps use files made by earlier ones, so the order of the
// calls matters.
TEST_F(FsFixture, WorksInsideTheTemporaryAndDataFolders) {
  // The text mixes accents with both kinds of line ending; reading it back must return every byte
  // unchanged.
  ASSERT_TRUE(fs("write_text_file", Json{{"path", tmp("note.txt")}, {"data", "première ligne\nseconde\r\n"}}).ok);
  auto text = fs("read_text_file", Json{{"path", tmp("note.txt")}});
  ASSERT_TRUE(text.ok) << text.error();
  EXPECT_EQ(text.value, "première ligne\nseconde\r\n");

  // `recursive` is needed because the parent folder "media" does not exist yet.
  ASSERT_TRUE(fs("mkdir", Json{{"path", data("media/2024")}, {"options", {{"recursive", true}}}}).ok);
  ASSERT_TRUE(fs("write_file", Json{{"path", data("media/2024/a.bin")}, {"data", {0, 1, 255}}}).ok);
  // Appending adds to the three bytes written above: 0, 1, 255 and then 7. This is also where the
  // size of 4 in the `stat` check comes from.
  ASSERT_TRUE(fs("write_file", Json{{"path", data("media/2024/a.bin")}, {"data", {7}}, {"options", {{"append", true}}}}).ok);
  EXPECT_EQ(fs("read_file", Json{{"path", data("media/2024/a.bin")}}).value, (Json{0, 1, 255, 7}));
  EXPECT_EQ(fs("exists", Json{{"path", data()}}).value, true);  // the data folder itself
  EXPECT_EQ(fs("exists", Json{{"path", data("none")}}).value, false);

  auto listing = fs("read_dir", Json{{"path", data("media")}});
  ASSERT_TRUE(listing.ok) << listing.error();
  // Compares the whole listing, so an extra entry or an extra key would fail too.
  EXPECT_EQ(listing.value, Json::parse(R"([{"name":"2024","isDirectory":true,"isFile":false,"isSymlink":false}])"));
  auto info = fs("stat", Json{{"path", data("media/2024/a.bin")}});
  ASSERT_TRUE(info.ok);
  EXPECT_EQ(info.value["size"], 4);
  EXPECT_EQ(info.value["isFile"], true);

  ASSERT_TRUE(fs("copy_file", Json{{"fromPath", data("media/2024/a.bin")}, {"toPath", tmp("b.bin")}}).ok);
  ASSERT_TRUE(fs("rename", Json{{"oldPath", tmp("b.bin")}, {"newPath", tmp("c.bin")}}).ok);
  // c.bin holds the four copied bytes 0, 1, 255, 7; cutting it to length 2 leaves 0 and 1.
  ASSERT_TRUE(fs("truncate", Json{{"path", tmp("c.bin")}, {"len", 2}}).ok);
  EXPECT_EQ(fs("read_file", Json{{"path", tmp("c.bin")}}).value, (Json{0, 1}));
  // Base folder 12 is the temporary folder.
  EXPECT_EQ(fs("exists", Json{{"path", "c.bin"}, {"options", {{"baseDir", 12}}}}).value, true);
  // `createNew` must refuse here because c.bin already exists, having arrived by the rename above.
  EXPECT_FALSE(fs("write_file", Json{{"path", tmp("c.bin")}, {"data", {1}}, {"options", {{"createNew", true}}}}).ok);

  ASSERT_TRUE(fs("read_text_file_lines", Json{{"path", tmp("note.txt")}}).ok);
  // Each `read_text_file_lines` call opens a reader of its own. The four calls below share this
  // one `rid` and depend on its position.
  auto rid = fs("read_text_file_lines", Json{{"path", tmp("note.txt")}}).value;
  EXPECT_EQ(fs("read_text_file_lines_next", Json{{"rid", rid}}).value, "première ligne");
  // The file has "seconde\r\n", so the carriage return is removed together with the newline.
  EXPECT_EQ(fs("read_text_file_lines_next", Json{{"rid", rid}}).value, "seconde");
  // Null marks the end of the file and also releases the reader, which is why the same id is
  // unknown on the next call.
  EXPECT_TRUE(fs("read_text_file_lines_next", Json{{"rid", rid}}).value.is_null());
  EXPECT_EQ(fs("read_text_file_lines_next", Json{{"rid", rid}}).error(), "invalid resource id: " + rid.dump());

  ASSERT_TRUE(fs("remove", Json{{"path", data("media")}, {"options", {{"recursive", true}}}}).ok);
  EXPECT_FALSE(fs::exists(data("media")));
}

// Every case must end in "forbidden path" whatever the command, and the disk is inspected
// afterwards to confirm that nothing was changed.
TEST_F(FsFixture, RefusesPathsOutsideItsScopes) {
  const std::string escape = tmp("../outside/secret.txt");
  // Folder "a" does not exist. Resolved step by step, "a/.." is data, the next ".." is the root,
  // and the path ends at outside/secret.txt.
  const std::string deep = data("a/../../outside/secret.txt");
  fs::create_symlink(outside, tmp("link-out"));
  // Writing through this link would create new.txt outside the scope, so a target that does not
  // exist yet has to be resolved too.
  fs::create_symlink(outside / "new.txt", tmp("dangling"));  // does not exist yet
  struct Case {
    const char* command;
    Json args;
    // The path the error names. It is the one sent, except with `baseDir`, where the base folder
    // is joined on first; for copy and rename it is the offending one of the two.
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"read_text_file", Json{{"path", (outside / "secret.txt").string()}}, (outside / "secret.txt").string()},
      {"read_text_file", Json{{"path", "/etc/passwd"}}, "/etc/passwd"},
      {"read_text_file", Json{{"path", escape}}, escape},
      {"read_file", Json{{"path", deep}}, deep},
      {"exists", Json{{"path", (outside / "secret.txt").string()}}, (outside / "secret.txt").string()},
      {"read_text_file", Json{{"path", tmp("link-out/secret.txt")}}, tmp("link-out/secret.txt")},
      {"write_text_file", Json{{"path", tmp("link-out/x.txt")}, {"data", "x"}}, tmp("link-out/x.txt")},
      {"write_text_file", Json{{"path", tmp("dangling")}, {"data", "x"}}, tmp("dangling")},
      {"read_dir", Json{{"path", tmp("link-out")}}, tmp("link-out")},
      {"mkdir", Json{{"path", tmp("../made")}}, tmp("../made")},
      {"read_text_file", Json{{"path", "note.txt"}}, "note.txt"},
      {"read_text_file", Json{{"path", "../outside/secret.txt"}, {"options", {{"baseDir", 12}}}},
       tmp("../outside/secret.txt")},
      {"copy_file", Json{{"fromPath", (outside / "secret.txt").string()}, {"toPath", tmp("stolen.txt")}},
       (outside / "secret.txt").string()},
      {"rename", Json{{"oldPath", tmp("note.txt")}, {"newPath", (outside / "moved.txt").string()}},
       (outside / "moved.txt").string()},
      {"remove", Json{{"path", (outside / "secret.txt").string()}}, (outside / "secret.txt").string()},
      {"read_text_file", Json{{"path", h.root.path().string()}}, h.root.path().string()},
      {"read_dir", Json{{"path", tmp()}}, tmp()},  // the temporary folder itself is not in "$TEMP/**"
  };
  // Gives the rename case a real source inside the scope, which leaves its destination as the
  // reason for the refusal.
  std::ofstream(tmp("note.txt")) << "n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto out = fs(c.command, c.args);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error(), "forbidden path: " + c.shown);
  }
  // A refusal that came after the write would still give the right message, so look for what the
  // dangling link, link-out and mkdir cases could have left behind.
  EXPECT_FALSE(fs::exists(outside / "new.txt"));
  EXPECT_FALSE(fs::exists(outside / "x.txt"));
  EXPECT_FALSE(fs::exists(h.root.path() / "made"));
  EXPECT_TRUE(fs::exists(outside / "secret.txt"));
  EXPECT_TRUE(fs::exists(tmp("note.txt")));
}

TEST_F(FsFixture, LinksInsideTheScopeAndOtherEdges) {
  // Removing a link inside the scope removes the link, never its target.
  fs::create_symlink(outside / "secret.txt", tmp("to-secret"));
  // `remove` goes by where the link itself lies. Reading or writing through a link goes by its
  // target, as the previous test shows.
  ASSERT_TRUE(fs("remove", Json{{"path", tmp("to-secret")}}).ok);
  // `exists` would follow the link and answer for its target; `is_symlink` asks about the link
  // itself.
  EXPECT_FALSE(fs::is_symlink(tmp("to-secret")));
  EXPECT_TRUE(fs::exists(outside / "secret.txt"));
  // A link that stays inside the scope is followed.
  fs::create_directories(tmp("real"));
  fs::create_symlink(tmp("real"), tmp("alias"));
  ASSERT_TRUE(fs("write_text_file", Json{{"path", tmp("alias/f.txt")}, {"data", "ok"}}).ok);
  // Looks under the real folder, which proves that the write went through "alias" and did not
  // replace it.
  EXPECT_TRUE(fs::exists(tmp("real/f.txt")));

  // Text must be UTF-8.
  std::ofstream(tmp("latin1.txt")) << "\xe9t\xe9";
  // Byte E9 opens a three-byte sequence in UTF-8, but the letter "t" that follows is no
  // continuation byte, so the file cannot be decoded.
  EXPECT_NE(fs("read_text_file", Json{{"path", tmp("latin1.txt")}}).error().find("valid UTF-8"), std::string::npos);
  // Missing files name the operation and the path.
  EXPECT_EQ(fs("read_file", Json{{"path", tmp("none.bin")}}).error(),
            "failed to open file at path: " + tmp("none.bin") + " with error: No such file or directory (os error 2)");
  EXPECT_FALSE(fs("write_file", Json{{"path", tmp("bad.bin")}, {"data", {256}}}).ok);
  EXPECT_FALSE(fs("write_file", Json{{"path", tmp("bad.bin")}, {"data", "text"}}).ok);
  // The data is checked before the file is opened: neither the value 256, too large for a byte,
  // nor a string leaves an empty file behind.
  EXPECT_FALSE(fs::exists(tmp("bad.bin")));

  // Granted commands this application does not offer say so.
  EXPECT_EQ(fs("open", Json{{"path", tmp("real/f.txt")}}).error(), "plugin:fs|open is not supported by this application");
  // The empty arguments do not matter: the command is reported as unsupported rather than as
  // lacking a key.
  EXPECT_EQ(fs("watch", Json::object()).error(), "plugin:fs|watch is not supported by this application");
  // Not granted at all.
  EXPECT_EQ(fs("size", Json{{"path", tmp("real/f.txt")}}).error(), "Command plugin:fs|size not allowed by ACL");
}

// Assembled by hand because PluginHarness makes "tmp" a real folder. Here it is a link, so the
// scope root and the requested path have to be resolved alike or every path would look foreign.
TEST(FsScopeRoots, ATemporaryFolderBehindALinkStillWorks) {
  test::TempDir root;
  fs::create_directories(root.path() / "real-tmp");
  fs::create_directories(root.path() / "data");
  fs::create_symlink(root.path() / "real-tmp", root.path() / "tmp");
  test::TestApp app(root.path() / "data", root.path() / "tmp");
  Builder builder;
  builder.plugin(make_fs_plugin());
  Authority authority(build_permission_catalogue(), test::default_grants());
  std::mutex m;
  std::condition_variable cv;
  // Empty until the responder has run, which keeps "no answer yet" apart from an answer of false.
  std::optional<bool> ok;
  // Captures the locals by reference, so the test has to stay until it has run. It notifies with
  // the lock still held: the waiting test cannot go on and destroy `cv` in the middle of the call.
  auto responder = std::make_shared<Responder>([&](bool good, Json) {
    std::lock_guard lock(m);
    ok = good;
    cv.notify_all();
  });
  route_call(app, builder, authority,
             Invocation{"plugin:fs|write_text_file",
                        Json{{"path", (root.path() / "tmp" / "a.txt").string()}, {"data", "x"}}, responder, "main"},
             true);
  std::unique_lock lock(m);
  // The predicate also covers an answer that came before the wait began; without it that
  // notification would be lost and the wait would time out.
  ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ok.has_value(); }));
  EXPECT_TRUE(*ok);
  EXPECT_TRUE(fs::exists(root.path() / "real-tmp" / "a.txt"));
}

}  // namespace
}  // namespace belvaren
