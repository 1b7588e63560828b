// The framework's own modules (app, event, path, window, and the granted ones
// not offered), called the way the page calls them: through route_call and the
// real authority.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "framework/app_builder.hpp"
#include "framework/authority.hpp"
#include "framework/modules/modules.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;
using modules::AppInfo;
using modules::WindowQueries;
using modules::WindowState;

// A test application whose window `main` can be made to exist.
class ModuleApp final : public test::TestApp {
 public:
  using TestApp::TestApp;
  // Only `main` can exist, and only once a test sets `windowed`. The event tests leave it false
  // and still expect page delivery, so emitting must not depend on this answer.
  bool has_window(std::string_view label) const override { return windowed && label == "main"; }
  // Starts false, so a new harness has no window: `title` is refused and `get_all_windows` answers
  // an empty array until a test flips it.
  bool windowed = false;
};

// One isolated application per instance: its own temporary folder, an empty builder with no
// plug-ins, and an authority built from the real permission catalogue and grant table. Tests that
// need plug-ins, identity, window queries or a window add them by hand, so the refusals that come
// before such setup can be tested too.
struct ModuleHarness {
  ModuleHarness()
      : app(root.path() / "data", root.path() / "tmp"),
        authority(build_permission_catalogue(), std::move(build_grant_table()).value()) {
    // The application received both paths in the initialiser list, before either folder existed.
    // They are created here so that they are in place before the first call.
    fs::create_directories(root.path() / "data");
    fs::create_directories(root.path() / "tmp");
  }

  // Sends one command and blocks until it is answered, turning the callback style of the responder
  // into a plain return value. The defaults stand for a local page in `main` with empty arguments,
  // the caller that grants are expected to accept; tests override `window` or `local` to be
  // refused.
  test::Outcome call(const std::string& name, Payload args = Json::object(), const std::string& window = "main",
                     bool local = true) {
    struct Wait {
      std::mutex m;
      std::condition_variable cv;
      bool done = false;
      test::Outcome out;
    };
    // Shared with the responder, which copies the pointer. If `call` gives up after its timeout
    // and the answer arrives later, the responder still writes into live memory instead of a stack
    // frame that is gone.
    auto wait = std::make_shared<Wait>();
    // May run inside `route_call` or on another thread. Outcome and flag are set under the same
    // mutex that the waiting side holds when it reads them.
    auto responder = std::make_shared<Responder>([wait](bool ok, Json value) {
      std::lock_guard lock(wait->m);
      wait->out = test::Outcome{ok, std::move(value)};
      wait->done = true;
      wait->cv.notify_all();
    });
    route_call(app, builder, authority, Invocation{name, std::move(args), responder, window}, local);
    // Taken only after `route_call` returns. Holding it during the call would deadlock when a
    // command answers at once on this thread, because the responder locks the same mutex.
    std::unique_lock lock(wait->m);
    // The predicate is tested before sleeping, so an answer that has already arrived returns
    // immediately and its notification cannot be missed. A command that never answers becomes a
    // failed outcome after 30 seconds instead of hanging the test run.
    if (!wait->cv.wait_for(lock, std::chrono::seconds(30), [&] { return wait->done; }))
      return test::Outcome{false, Json("test timeout")};
    // The outcome is copied while the lock is still held, since `lock` is released only after the
    // return value has been built.
    return wait->out;
  }

  // Kept out of the constructor so that a test can first see how the `app` commands answer without
  // an identity. The values are positional: name, version, identifier, then toolkit version, as
  // the identity test reads them back.
  void register_identity() {
    app.state().manage(std::make_shared<AppInfo>(AppInfo{"Belvaren Ziduv", "0.1.0", kAppIdentifier, "2.50.1"}));
  }

  // Must stay declared before `app`: members are initialised in declaration order and the
  // application's paths are derived from this folder. Destruction runs in reverse, so the
  // application goes before its folder does.
  test::TempDir root;
  ModuleApp app;
  Builder builder;
  Authority authority;
};

// The modules whose granted keys are counted below. The opener, http, shell and fs keys are left
// out because those plug-ins are installed separately through the builder.
const char* const kFrameworkModules[] = {"app", "event", "image", "menu", "path", "resources", "tray", "webview",
                                         "window"};

// A search limited to position 0 is a prefix test. The closing bar makes the module name match
// whole: `plugin:app|name` counts for `app`, while a key starting `plugin:apple|` would not.
bool is_framework_key(const std::string& key) {
  for (const char* m : kFrameworkModules) {
    if (key.rfind(std::string("plugin:") + m + "|", 0) == 0) return true;
  }
  return false;
}

// The wording of each refusal shows which stage gave it. An unknown command such as
// `plugin:path|nope` gets the ACL text, so a page cannot tell a missing command from a forbidden
// one. `plugin:http|fetch` is granted, passes that check, and only then is reported as not found,
// because this builder has no plug-ins.
TEST(ModuleRouting, AccessCheckComesBeforeEveryModule) {
  ModuleHarness h;
  // Without an identity the `version` command would fail even when granted, and the one row that
  // expects success could not show that the access check let it through.
  h.register_identity();
  struct Case {
    const char* what;
    const char* key;
    const char* window;
    bool local;
    bool ok;
    const char* answer;  // result string, or the error text
  };
  const Case cases[] = {
      {"granted, local page in main", "plugin:app|version", "main", true, true, "0.1.0"},
      {"catalogued but not granted", "plugin:window|set_title", "main", true, false,
       "Command plugin:window|set_title not allowed by ACL"},
      {"default icon is not granted", "plugin:app|default_window_icon", "main", true, false,
       "Command plugin:app|default_window_icon not allowed by ACL"},
      {"another window", "plugin:app|version", "other", true, false, "Command plugin:app|version not allowed by ACL"},
      {"remote page", "plugin:event|emit", "main", false, false, "Command plugin:event|emit not allowed by ACL"},
      {"unknown command of a module", "plugin:path|nope", "main", true, false,
       "Command plugin:path|nope not allowed by ACL"},
      {"no separator", "plugin:app", "main", true, false, "Command plugin:app not allowed by ACL"},
      {"prefix alone", "plugin:", "main", true, false, "Command plugin: not allowed by ACL"},
      // The modules never answer for a plug-in that is not installed.
      {"granted plug-in not installed", "plugin:http|fetch", "main", true, false,
       "Command plugin:http|fetch not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every row carries a valid event name, so the refused `emit` cannot be put down to bad
    // arguments.
    auto out = h.call(c.key, Json{{"event", "net:x"}}, c.window, c.local);
    EXPECT_EQ(out.ok, c.ok) << out.error();
    // One column serves both results: the returned string on success, the error text otherwise.
    EXPECT_EQ(out.ok ? out.value.get<std::string>() : out.error(), c.answer);
  }
  EXPECT_TRUE(h.app.events().empty()) << "a refused emit reached the page";
}

// Every granted framework and plug-in key answers; the ones this layer does not
// offer say so by name. This list is the README's.
TEST(ModuleRouting, GrantedButUnsupportedCommandsNameThemselves) {
  // No identity, window or window queries are set up, so offered commands may fail here for their
  // own reasons. Such failures are tolerated; only the exact unsupported text puts a key on the
  // list. The four plug-ins are installed because their granted keys would otherwise be reported
  // as not found.
  ModuleHarness h;
  h.builder.plugin(make_opener_plugin(false));
  h.builder.plugin(make_http_plugin());
  h.builder.plugin(make_shell_plugin());
  h.builder.plugin(make_fs_plugin());

  std::vector<std::string> unsupported;
  std::size_t framework_keys = 0;
  for (const auto& [key, entries] : h.authority.grants().allowed) {
    SCOPED_TRACE(key);
    // Counted before the call, so the total covers granted framework keys whether they succeed,
    // fail or are unsupported.
    if (is_framework_key(key)) ++framework_keys;
    // Empty arguments: offered commands refuse them or answer, with no effect outside the test folders.
    auto out = h.call(key, Json::object());
    if (out.ok) continue;
    // Each key comes from the grant table and is called from a local page in `main`, so neither a
    // missing handler nor an access refusal is acceptable.
    EXPECT_NE(out.error(), "Command " + key + " not found");
    EXPECT_NE(out.error(), "Command " + key + " not allowed by ACL");
    if (out.error() == key + " is not supported by this application") unsupported.push_back(key);
  }
  // Pins the size of the grant table for the framework modules. Granting or withdrawing one of
  // their commands changes this figure, even if the command is supported and never appears in the
  // list below.
  EXPECT_EQ(framework_keys, 88u);

  // Compared element by element with keys gathered in the order the grant table is walked, so the
  // entries are sorted by full key. A newly unsupported command has to go in its sorted place, not
  // at the end.
  const std::vector<std::string> expected = {
      "plugin:app|bundle_type",
      "plugin:app|register_listener",
      "plugin:app|remove_listener",
      "plugin:fs|create",
      "plugin:fs|fstat",
      "plugin:fs|ftruncate",
      "plugin:fs|open",
      "plugin:fs|read",
      "plugin:fs|seek",
      "plugin:fs|unwatch",
      "plugin:fs|watch",
      "plugin:fs|write",
      "plugin:image|from_bytes",
      "plugin:image|from_path",
      "plugin:image|new",
      "plugin:image|rgba",
      "plugin:image|size",
      "plugin:menu|append",
      "plugin:menu|create_default",
      "plugin:menu|get",
      "plugin:menu|insert",
      "plugin:menu|is_checked",
      "plugin:menu|is_enabled",
      "plugin:menu|items",
      "plugin:menu|new",
      "plugin:menu|popup",
      "plugin:menu|prepend",
      "plugin:menu|remove",
      "plugin:menu|remove_at",
      "plugin:menu|set_accelerator",
      "plugin:menu|set_as_app_menu",
      "plugin:menu|set_as_help_menu_for_nsapp",
      "plugin:menu|set_as_window_menu",
      "plugin:menu|set_as_windows_menu_for_nsapp",
      "plugin:menu|set_checked",
      "plugin:menu|set_enabled",
      "plugin:menu|set_icon",
      "plugin:menu|set_text",
      "plugin:menu|text",
      "plugin:resources|close",
      "plugin:tray|get_by_id",
      "plugin:tray|new",
      "plugin:tray|remove_by_id",
      "plugin:tray|set_icon",
      "plugin:tray|set_icon_as_template",
      "plugin:tray|set_menu",
      "plugin:tray|set_show_menu_on_left_click",
      "plugin:tray|set_temp_dir_path",
      "plugin:tray|set_title",
      "plugin:tray|set_tooltip",
      "plugin:tray|set_visible",
      "plugin:webview|get_all_webviews",
      "plugin:webview|internal_toggle_devtools",
      "plugin:webview|webview_position",
      "plugin:webview|webview_size",
      "plugin:window|available_monitors",
      "plugin:window|current_monitor",
      "plugin:window|cursor_position",
      "plugin:window|internal_toggle_maximize",
      "plugin:window|monitor_from_point",
      "plugin:window|primary_monitor",
      "plugin:window|theme",
  };
  EXPECT_EQ(unsupported, expected);
}

TEST(AppModule, AnswersTheRegisteredIdentity) {
  ModuleHarness h;
  // Must run before `register_identity`: a missing identity has to give a readable refusal, not an
  // empty name.
  EXPECT_EQ(h.call("plugin:app|name").error(), "application information is not available");
  h.register_identity();
  const std::pair<const char*, const char*> cases[] = {
      {"plugin:app|name", "Belvaren Ziduv"},
      {"plugin:app|version", "0.1.0"},
      {"plugin:app|identifier", "com.belvaren.school-desktop"},
      {"plugin:app|toolkit_version", "2.50.1"},
  };
  for (const auto& [key, answer] : cases) {
    auto out = h.call(key);
    ASSERT_TRUE(out.ok) << key << ": " << out.error();
    EXPECT_EQ(out.value, Json(answer)) << key;
  }
}

TEST(EventModule, PageEmitReachesNativeListenersAndThePage) {
  ModuleHarness h;
  // The hub belongs to the application, so listeners added here are the ones that the routed
  // `emit` command reaches.
  auto hub = modules::event_hub(h.app);
  std::vector<std::pair<std::string, Json>> heard;
  auto id = hub->listen("net:connectivity-changed", [&](const std::string& e, const Json& p) { heard.emplace_back(e, p); });
  // Shares `heard` with the first listener, so delivery to the wrong event name would show up as
  // extra entries.
  hub->listen("other", [&](const std::string& e, const Json& p) { heard.emplace_back(e, p); });

  ASSERT_TRUE(h.call("plugin:event|emit", Json{{"event", "net:connectivity-changed"}, {"payload", {{"online", false}}}}).ok);
  ASSERT_TRUE(h.call("plugin:event|emit", Json{{"event", "net:connectivity-changed"}}).ok);
  // Read straight after the calls return, which requires native delivery to finish before the
  // command is answered. The second emit had no payload, and its listener receives null.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].second, (Json{{"online", false}}));
  EXPECT_TRUE(heard[1].second.is_null());
  auto page = h.app.events();
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].event, "net:connectivity-changed");
  EXPECT_EQ(page[0].payload, (Json{{"online", false}}));

  // The first removal reports true and a repeat reports false, so a stale id is harmless but
  // noticeable.
  EXPECT_TRUE(hub->unlisten(id));
  EXPECT_FALSE(hub->unlisten(id));
  ASSERT_TRUE(h.call("plugin:event|emit", Json{{"event", "net:connectivity-changed"}}).ok);
  // The native count stays at two while the page count rises to three: removing a native listener
  // does not affect delivery to the page.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(h.app.events().size(), 3u);
}

// Guards the hub's delivery loop. Holding a non-recursive lock while calling listeners, or walking
// a list that `unlisten` is changing, could hang or break here.
TEST(EventModule, ListenerMayUnlistenItselfWhileDelivered) {
  ModuleHarness h;
  auto hub = modules::event_hub(h.app);
  int calls = 0;
  // Declared before the listener and captured by reference, because the id is known only once
  // `listen` has returned. By the time the event is emitted it holds the real value.
  std::uint32_t id = 0;
  id = hub->listen("once", [&](const std::string&, const Json&) {
    ++calls;
    hub->unlisten(id);
  });
  ASSERT_TRUE(h.call("plugin:event|emit", Json{{"event", "once"}}).ok);
  ASSERT_TRUE(h.call("plugin:event|emit", Json{{"event", "once"}}).ok);
  EXPECT_EQ(calls, 1);
}

TEST(EventModule, EmitToDeliversByTarget) {
  struct Case {
    const char* what;
    Json target;
    bool native;
    bool page;
  };
  // `Any` reaches both sides, `App` only native listeners, and the forms naming `main` only the
  // page. A bare string is accepted as a label as well as the object forms.
  const Case cases[] = {
      {"any", Json{{"kind", "Any"}}, true, true},
      {"application only", Json{{"kind", "App"}}, true, false},
      {"the window by label", Json("main"), false, true},
      {"the window", Json{{"kind", "Window"}, {"label", "main"}}, false, true},
      {"its web view", Json{{"kind", "WebviewWindow"}, {"label", "main"}}, false, true},
      {"any label main", Json{{"kind", "AnyLabel"}, {"label", "main"}}, false, true},
      {"a window that does not exist", Json{{"kind", "Window"}, {"label", "settings"}}, false, false},
      {"a label that does not exist", Json("settings"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new harness for every row keeps both counters starting at zero.
    ModuleHarness h;
    int native = 0;
    modules::event_hub(h.app)->listen("sync:done", [&](const std::string&, const Json&) { ++native; });
    auto out = h.call("plugin:event|emit_to", Json{{"target", c.target}, {"event", "sync:done"}, {"payload", 3}});
    // Success is required for every row, including labels that match nothing: an emit without a
    // receiver is not an error.
    ASSERT_TRUE(out.ok) << out.error();
    EXPECT_EQ(native, c.native ? 1 : 0);
    EXPECT_EQ(h.app.events().size(), c.page ? 1u : 0u);
  }
}

TEST(EventModule, RefusesBadNamesAndArguments) {
  ModuleHarness h;
  struct Case {
    const char* key;
    Json args;
    const char* error_start;
  };
  // Each row has a single fault, so the expected text names the argument actually at fault. Names
  // with a space, with quotes and parentheses, or with an accented letter are refused, whereas
  // `net:connectivity-changed` elsewhere shows that colons and hyphens are accepted.
  const Case cases[] = {
      {"plugin:event|emit", Json::object(), "invalid args `event` for command `emit`: missing required key event"},
      {"plugin:event|emit", Json{{"event", 5}}, "invalid args `event` for command `emit`: expected a string"},
      {"plugin:event|emit", Json{{"event", ""}}, "invalid event name ``"},
      {"plugin:event|emit", Json{{"event", "a b"}}, "invalid event name `a b`"},
      {"plugin:event|emit", Json{{"event", "x');alert(1);('"}}, "invalid event name"},
      {"plugin:event|listen", Json{{"event", "net:é"}}, "invalid event name"},
      {"plugin:event|unlisten", Json{{"event", "a"}}, "invalid args `eventId` for command `unlisten`: missing"},
      {"plugin:event|unlisten", Json{{"event", "a"}, {"eventId", -1}}, "invalid args `eventId`"},
      {"plugin:event|emit_to", Json{{"event", "a"}}, "invalid args `target` for command `emit_to`: missing"},
      {"plugin:event|emit_to", Json{{"event", "a"}, {"target", {{"kind", "Elsewhere"}}}}, "invalid args `target`"},
      {"plugin:event|emit_to", Json{{"event", "a"}, {"target", {{"kind", "Window"}}}}, "invalid args `target`"},
      {"plugin:event|emit_to", Json{{"event", "a b"}, {"target", "main"}}, "invalid event name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto out = h.call(c.key, c.args);
    EXPECT_FALSE(out.ok);
    // Only the start of the message is compared, so rows may give a shortened text and leave the
    // rest of the wording free.
    EXPECT_EQ(out.error().rfind(c.error_start, 0), 0u) << out.error();
  }
  // Checked once after all rows: no refused emit may leave even a partial delivery behind.
  EXPECT_TRUE(h.app.events().empty());
}

TEST(EventModule, ListenHandsOutDistinctIds) {
  ModuleHarness h;
  // The two calls differ on purpose: the first has a handler and no target, the second a target
  // and no handler. Both are accepted.
  auto a = h.call("plugin:event|listen", Json{{"event", "net:upload-progress"}, {"handler", 7}});
  auto b = h.call("plugin:event|listen", Json{{"event", "net:upload-progress"}, {"target", {{"kind", "Any"}}}});
  ASSERT_TRUE(a.ok && b.ok) << a.error() << b.error();
  ASSERT_TRUE(a.value.is_number_unsigned() && b.value.is_number_unsigned());
  // Two listeners on one event need separate ids, since `unlisten` picks the one to remove by
  // `eventId`.
  EXPECT_NE(a.value, b.value);
  auto out = h.call("plugin:event|unlisten", Json{{"event", "net:upload-progress"}, {"eventId", a.value}});
  EXPECT_TRUE(out.ok) << out.error();
}

TEST(PathModule, TextOperations) {
  ModuleHarness h;
  struct Case {
    const char* command;
    Json args;
    Json answer;
  };
  // For `/a//b/./c/../d/` the empty and `.` parts drop out and `..` cancels `c`, leaving `/a/b/d`.
  // Above the root `..` is discarded, but a relative path keeps it: in `../a/../../b` only `a` is
  // cancelled, giving `../../b`. `join` treats `/b` as an ordinary part, so `a` and `/b` give
  // `a/b`, while `resolve` starts again at each absolute part and drops `/x/y` on meeting `/tmp`.
  // A leading dot starts a name, not an extension, so `.pdf` and `.bashrc` stay whole.
  const Case cases[] = {
      {"normalize", Json{{"path", "/a//b/./c/../d/"}}, "/a/b/d"},
      {"normalize", Json{{"path", "/../.."}}, "/"},
      {"normalize", Json{{"path", "../a/../../b"}}, "../../b"},
      {"normalize", Json{{"path", ""}}, "."},
      {"normalize", Json{{"path", "a/.."}}, "."},
      {"join", Json{{"paths", {"/tmp", "nolka", "../bulletins", "a.pdf"}}}, "/tmp/bulletins/a.pdf"},
      {"join", Json{{"paths", {"a", "/b", ""}}}, "a/b"},
      {"join", Json{{"paths", Json::array()}}, "."},
      {"resolve", Json{{"paths", {"/x", "y", "/tmp", "a/../b"}}}, "/tmp/b"},
      {"dirname", Json{{"path", "/a/b/c.pdf"}}, "/a/b"},
      {"dirname", Json{{"path", "/a/b//"}}, "/a"},
      {"dirname", Json{{"path", "/a"}}, "/"},
      {"dirname", Json{{"path", "/"}}, "/"},
      {"dirname", Json{{"path", "c.pdf"}}, "."},
      {"basename", Json{{"path", "/a/b/c.pdf"}}, "c.pdf"},
      {"basename", Json{{"path", "/a/b/"}}, "b"},
      {"basename", Json{{"path", "/a/c.pdf"}, {"ext", ".pdf"}}, "c"},
      {"basename", Json{{"path", "/a/.pdf"}, {"ext", ".pdf"}}, ".pdf"},
      {"basename", Json{{"path", "/"}}, ""},
      {"extname", Json{{"path", "/a/archive.tar.gz"}}, "gz"},
      {"extname", Json{{"path", "/a/.bashrc"}}, ""},
      {"extname", Json{{"path", "/a.d/file"}}, ""},
      {"is_absolute", Json{{"path", "/a"}}, true},
      {"is_absolute", Json{{"path", "a/b"}}, false},
      {"is_absolute", Json{{"path", ""}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto out = h.call(std::string("plugin:path|") + c.command, c.args);
    ASSERT_TRUE(out.ok) << out.error();
    EXPECT_EQ(out.value, c.answer);
  }

  // Kept out of the table because the answer depends on where the tests run: without an absolute
  // part, `resolve` starts from the current folder. Here `b/..` cancels out and leaves `a`.
  auto relative = h.call("plugin:path|resolve", Json{{"paths", {"a", "b/.."}}});
  ASSERT_TRUE(relative.ok) << relative.error();
  EXPECT_EQ(relative.value, Json((fs::current_path() / "a").string()));

  EXPECT_EQ(h.call("plugin:path|join", Json{{"paths", {"a", 1}}}).error(),
            "invalid args `paths` for command `join`: expected an array of strings");
  EXPECT_EQ(h.call("plugin:path|dirname", Json::object()).error(),
            "invalid args `path` for command `dirname`: missing required key path");
}

TEST(PathModule, ResolvesTheApplicationFolders) {
  ModuleHarness h;
  // Neither this test nor the harness creates `res` or `templates`, yet the resolved path is
  // expected: the command builds a path and does not require it to exist.
  h.app.set_resource_dir(h.root.path() / "res");
  const std::string data = (h.root.path() / "data").string();
  struct Case {
    Json args;
    std::string answer;
  };
  // Directory numbers 14 and 15 both lead to the data folder, 12 to the temporary one and 11 to
  // the resource folder. An optional `path` is appended to the result.
  std::vector<Case> cases = {
      {Json{{"directory", 14}}, data},
      {Json{{"directory", 14}, {"path", "nolka_cache.db"}}, data + "/nolka_cache.db"},
      {Json{{"directory", 15}}, data},
      {Json{{"directory", 12}}, (h.root.path() / "tmp").string()},
      {Json{{"directory", 11}, {"path", "templates"}}, (h.root.path() / "res" / "templates").string()},
  };
  // The expected answer comes from the environment, so the row is added only when HOME is set and
  // not empty.
  if (const char* home = std::getenv("HOME"); home && *home) cases.push_back({Json{{"directory", 21}}, home});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto out = h.call("plugin:path|resolve_directory", c.args);
    ASSERT_TRUE(out.ok) << out.error();
    EXPECT_EQ(out.value, Json(c.answer));
  }

  // A number without a folder, negative ones included, is echoed back as unknown. The string "14"
  // is refused as the wrong type and not converted, although the number 14 is valid.
  const std::pair<Json, const char*> refused[] = {
      {Json{{"directory", 6}}, "unknown base directory: 6"},
      {Json{{"directory", 99}}, "unknown base directory: 99"},
      {Json{{"directory", -1}}, "unknown base directory: -1"},
      {Json{{"directory", "14"}}, "invalid args `directory` for command `resolve_directory`: expected a base directory number"},
      {Json::object(), "invalid args `directory` for command `resolve_directory`: missing required key directory"},
      {Json{{"directory", 14}, {"path", 3}}, "invalid args `path` for command `resolve_directory`: expected a string"},
  };
  for (const auto& [args, error] : refused) {
    SCOPED_TRACE(args.dump());
    auto out = h.call("plugin:path|resolve_directory", args);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error(), error);
  }
}

TEST(WindowModule, AnswersFromTheBackendQueries) {
  ModuleHarness h;
  // The order of these checks matters. With no window, `title` is refused but the list is simply
  // empty. Once the window exists, the missing `WindowQueries` becomes the reason for refusal.
  // Both stages must be seen before the queries are registered below.
  EXPECT_EQ(h.call("plugin:window|title").error(), "window not found");
  EXPECT_EQ(h.call("plugin:window|get_all_windows").value, Json::array());
  h.app.windowed = true;
  EXPECT_EQ(h.call("plugin:window|title").error(), "window queries are not available");

  std::vector<std::string> asked;
  // Positions and sizes are given before scaling, and the answers are multiplied by the factor of
  // 2: the inner width 1280 becomes 2560, the outer height 837 becomes 1674 and the outer y of 23
  // becomes 46. Inner and outer values differ in y and height, so mixing them up would be noticed.
  WindowState state;
  state.title = "Belvaren Ziduv";
  state.inner_x = 100;
  state.inner_y = 60;
  state.inner_width = 1280;
  state.inner_height = 800;
  state.outer_x = 100;
  state.outer_y = 23;
  state.outer_width = 1280;
  state.outer_height = 837;
  state.scale_factor = 2;
  state.focused = true;
  state.visible = true;
  state.maximized = false;
  state.fullscreen = true;
  state.decorated = false;
  // The callback captures `asked` and `state` by reference, so it may be called only while this
  // test body is running. Recording each label lets the test check which window the module asked
  // about.
  h.app.state().manage(std::make_shared<WindowQueries>(WindowQueries{[&](std::string_view label) -> std::optional<WindowState> {
    asked.emplace_back(label);
    if (label != "main") return std::nullopt;
    return state;
  }}));

  // The flags set above are a mix of true and false, so a command reading the wrong field is
  // likely to show. This test sets nothing for `is_minimized`, `is_resizable`, `is_maximizable`,
  // `is_minimizable`, `is_closable`, `is_enabled` or `is_always_on_top`; their rows pin the
  // answers given in that case.
  const std::pair<const char*, Json> cases[] = {
      {"get_all_windows", Json::array({"main"})},
      {"title", "Belvaren Ziduv"},
      {"scale_factor", 2.0},
      {"inner_size", Json{{"width", 2560}, {"height", 1600}}},
      {"outer_size", Json{{"width", 2560}, {"height", 1674}}},
      {"inner_position", Json{{"x", 200}, {"y", 120}}},
      {"outer_position", Json{{"x", 200}, {"y", 46}}},
      {"is_focused", true},
      {"is_visible", true},
      {"is_maximized", false},
      {"is_minimized", false},
      {"is_fullscreen", true},
      {"is_decorated", false},
      {"is_resizable", true},
      {"is_maximizable", true},
      {"is_minimizable", true},
      {"is_closable", true},
      {"is_enabled", true},
      {"is_always_on_top", false},
  };
  for (const auto& [command, answer] : cases) {
    SCOPED_TRACE(command);
    auto out = h.call(std::string("plugin:window|") + command);
    ASSERT_TRUE(out.ok) << out.error();
    EXPECT_EQ(out.value, answer);
  }
  // Without a label the calling window is meant.
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()), std::set<std::string>{"main"});

  // An explicit label takes the place of the calling window. An unknown one gets the same refusal
  // as a window that does not exist yet, and a label of the wrong type is an argument error, not a
  // reason to fall back to the caller.
  EXPECT_TRUE(h.call("plugin:window|title", Json{{"label", "main"}}).ok);
  EXPECT_EQ(h.call("plugin:window|title", Json{{"label", "settings"}}).error(), "window not found");
  EXPECT_EQ(h.call("plugin:window|is_visible", Json{{"label", 1}}).error(),
            "invalid args `label` for command `is_visible`: expected a string");
}

}  // namespace
}  // namespace belvaren
