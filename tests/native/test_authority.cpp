// The permission catalogue, the grant table and the access check.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "framework/authority.hpp"

namespace belvaren {
namespace {

// Tests how permissions turn into access decisions: the catalogue of manifests per module, the
// grant table with its scopes, and the Authority that answers calls from both. The catalogue and
// grant table are built once on first use and shared read-only, while the Authority tests build
// their own instance from the same builders. Command names become permission ids by swapping
// underscores for dashes, which lets the tests match grants against manifests. The last test
// covers the glob patterns on their own, with and without path separators.
std::string dashed(std::string s) {
  for (char& c : s) {
    if (c == '_') c = '-';
  }
  return s;
}

// The static is built by the first test that calls this and is const afterwards, so no test can
// disturb another.
const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue c = build_permission_catalogue();
  return c;
}

// The build result is checked inside the initialiser, so a failure is reported once, in whichever
// test asks for the table first.
const GrantTable& grants() {
  static const GrantTable g = [] {
    auto r = build_grant_table();
    EXPECT_TRUE(r.ok());
    return std::move(r).value();
  }();
  return g;
}

Authority make_authority() { return Authority(build_permission_catalogue(), std::move(build_grant_table()).value()); }

// Commands of a manifest: those named by its "deny-" rule permissions (every one denies exactly one).
std::vector<std::string> commands_of(const Manifest& m) {
  std::vector<std::string> out;
  for (const auto& [id, p] : m.permissions) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The size check skips ids with the same prefix that deny no command or several.
    if (id.rfind("deny-", 0) == 0 && p.commands_deny.size() == 1) out.push_back(p.commands_deny[0]);
  }
  return out;
}

TEST(Catalogue, HoldsTheManifestsWithTheirCounts) {
  struct Row {
    const char* key;
    std::size_t commands, permissions, sets, default_members;
  };
  // A command normally brings an allow and a deny permission, so 76 window commands give 152.
  // "opener" has one more than its 6 because of a permission that only carries a scope, and "fs"
  // has 86 beyond its 50. "core" has no commands, only a default set pointing at other manifests.
  const Row rows[] = {
      {"core", 0, 0, 0, 9},          {"core:app", 14, 28, 0, 7},   {"core:event", 4, 8, 0, 4},
      {"core:image", 5, 10, 0, 5},   {"core:menu", 22, 44, 0, 22}, {"core:path", 8, 16, 0, 8},
      {"core:resources", 1, 2, 0, 1}, {"core:tray", 11, 22, 0, 11}, {"core:webview", 18, 36, 0, 4},
      {"core:window", 76, 152, 0, 26}, {"fs", 25, 136, 151, 3},     {"http", 5, 10, 0, 5},
      {"log", 1, 2, 0, 1},           {"notification", 16, 32, 0, 16}, {"opener", 3, 7, 0, 3},
      {"shell", 5, 10, 0, 1},
  };
  const auto& c = catalogue();
  ASSERT_EQ(c.size(), 16u);
  std::size_t permissions = 0, sets = 0, defaults = 0;
  // The map is walked in step with the rows, so the rows must stay sorted by key; a new manifest
  // belongs at its sorted place.
  auto it = c.begin();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    ASSERT_NE(it, c.end());
    EXPECT_EQ(it->first, row.key);  // byte order of keys
    const Manifest& m = it->second;
    EXPECT_EQ(commands_of(m).size(), row.commands);
    EXPECT_EQ(m.permissions.size(), row.permissions);
    EXPECT_EQ(m.permission_sets.size(), row.sets);
    // Must stop the test when absent, because the next lines dereference it.
    ASSERT_TRUE(m.default_set);
    EXPECT_EQ(m.default_set->identifier, "default");
    EXPECT_EQ(m.default_set->description, "");
    EXPECT_EQ(m.default_set->permissions.size(), row.default_members);
    EXPECT_FALSE(m.global_scope_schema);
    permissions += m.permissions.size();
    sets += m.permission_sets.size();
    defaults += m.default_set ? 1 : 0;
    ++it;
  }
  // These are the sums of the columns above, so changing a row means changing the matching total
  // as well.
  EXPECT_EQ(permissions, 515u);
  EXPECT_EQ(sets, 151u);
  EXPECT_EQ(defaults, 16u);
}

TEST(Catalogue, EverySetMemberNamesAPermissionOrSetOfItsManifest) {
  for (const auto& [key, m] : catalogue()) {
    SCOPED_TRACE(key);
    // Members of "core" name the default set of another manifest, while members elsewhere are
    // looked up in their own manifest, as a permission or as a nested set.
    auto resolves = [&](const std::string& member) {
      if (key == "core") {
        // "<module key>:default" of a framework module.
        auto colon = member.rfind(":default");
        // ":default" has 8 characters and must end the name: in "core:path:default" it starts at
        // 9, and 9 + 8 is the full length of 17.
        if (colon == std::string::npos || colon + 8 != member.size()) return false;
        auto target = catalogue().find(member.substr(0, colon));
        // The "core:" prefix keeps out plug-ins such as "fs" and also "core" itself, so the set
        // cannot refer to itself.
        return target != catalogue().end() && target->first.rfind("core:", 0) == 0 && target->second.default_set;
      }
      return m.permissions.count(member) > 0 || m.permission_sets.count(member) > 0;
    };
    for (const auto& member : m.default_set->permissions) EXPECT_TRUE(resolves(member)) << member;
    for (const auto& [id, set] : m.permission_sets) {
      // The map key repeats the identifier stored in the value, and the two must agree.
      EXPECT_EQ(id, set.identifier);
      EXPECT_EQ(set.description, "");
      for (const auto& member : set.permissions) EXPECT_TRUE(resolves(member)) << id << " -> " << member;
    }
    for (const auto& [id, p] : m.permissions) {
      EXPECT_EQ(id, p.identifier);
      EXPECT_FALSE(p.description || p.scope_deny || p.platforms || p.version) << id;
    }
  }
}

TEST(Catalogue, FollowsTheNamingRuleWithItsDepartures) {
  for (const auto& [key, m] : catalogue()) {
    SCOPED_TRACE(key);
    for (const auto& c : commands_of(m)) {
      // For example, "read_text_file" must be allowed by "allow-read-text-file".
      auto allow = m.permissions.find("allow-" + dashed(c));
      ASSERT_NE(allow, m.permissions.end()) << c;
      EXPECT_TRUE(allow->second.commands_deny.empty());
      EXPECT_FALSE(allow->second.scope_allow);
      // Two file commands are allowed together with the commands that continue their work, so one
      // permission lists several names. The list is compared in order.
      if (key == "fs" && c == "read_text_file_lines") {
        EXPECT_EQ(allow->second.commands_allow, (std::vector<std::string>{"read_text_file_lines", "read_text_file_lines_next"}));
      } else if (key == "fs" && c == "write_file") {
        EXPECT_EQ(allow->second.commands_allow, (std::vector<std::string>{"write_file", "open", "write"}));
      } else {
        EXPECT_EQ(allow->second.commands_allow, std::vector<std::string>{c});
      }
      // Each deny permission must exist, since at() throws otherwise, and it must not allow
      // anything on the side.
      EXPECT_TRUE(m.permissions.at("deny-" + dashed(c)).commands_allow.empty());
    }
  }
  const Manifest& opener = catalogue().at("opener");
  const Permission& urls = opener.permissions.at("allow-default-urls");
  // This permission grants no command; it only supplies URL patterns to the commands that are
  // allowed separately.
  EXPECT_TRUE(urls.commands_allow.empty());
  ASSERT_TRUE(urls.scope_allow);
  EXPECT_EQ(Json(*urls.scope_allow).dump(),
            R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  // The vectors are compared with their order, so rearranging the members of a default set fails
  // here too.
  EXPECT_EQ(opener.default_set->permissions,
            (std::vector<std::string>{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  EXPECT_EQ(catalogue().at("shell").default_set->permissions, std::vector<std::string>{"allow-open"});
  EXPECT_EQ(catalogue().at("core:app").default_set->permissions,
            (std::vector<std::string>{"allow-version", "allow-name", "allow-toolkit-version", "allow-identifier",
                                      "allow-bundle-type", "allow-register-listener", "allow-remove-listener"}));
  EXPECT_EQ(catalogue().at("core").default_set->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
}

TEST(Catalogue, FileSystemScopesAndSets) {
  const Manifest& fs = catalogue().at("fs");
  // value() throws when the permission has no scope, so a missing scope fails the test instead of
  // printing as an empty list.
  auto scope_of = [&](const char* id) { return Json(fs.permissions.at(id).scope_allow.value()).dump(); };
  // The plain scope covers the folder and what lies directly in it, the "-index" form only the
  // folder itself, and the "-recursive" form everything below through "**".
  EXPECT_EQ(scope_of("scope-temp"), R"([{"path":"$TEMP"},{"path":"$TEMP/*"}])");
  EXPECT_EQ(scope_of("scope-temp-index"), R"([{"path":"$TEMP"}])");
  EXPECT_EQ(scope_of("scope-applocaldata-recursive"), R"([{"path":"$APPLOCALDATA"},{"path":"$APPLOCALDATA/**"}])");
  // The recursive form holds two patterns per folder and the index form one, hence 10 and 5. Index
  // 2 is therefore where the second folder begins.
  EXPECT_EQ(fs.permissions.at("scope-app-recursive").scope_allow->size(), 10u);
  EXPECT_EQ(fs.permissions.at("scope-app-recursive").scope_allow->at(2).dump(), R"({"path":"$APPDATA"})");
  EXPECT_EQ(fs.permissions.at("scope-app-index").scope_allow->size(), 5u);
  EXPECT_EQ(fs.permissions.at("write-files").commands_allow.size(), 9u);
  EXPECT_EQ(fs.permissions.at("write-all").commands_allow.front(), "mkdir");
  EXPECT_EQ(fs.permissions.at("read-all").commands_allow.size(), 14u);
  EXPECT_EQ(fs.permission_sets.at("allow-video-read-recursive").permissions,
            (std::vector<std::string>{"read-all", "scope-video-recursive"}));
  EXPECT_EQ(fs.permission_sets.at("allow-app-meta").permissions,
            (std::vector<std::string>{"read-meta", "scope-app-index"}));
  // "deny-default" denies nothing: both members are empty.
  for (const auto& member : fs.permission_sets.at("deny-default").permissions) {
    const Permission& p = fs.permissions.at(member);
    EXPECT_TRUE(p.commands_allow.empty() && p.commands_deny.empty()) << member;
    // The scope is present but empty, which is a different state from having no scope at all.
    EXPECT_TRUE(p.scope_allow && p.scope_allow->empty()) << member;
  }
  EXPECT_EQ(fs.default_set->permissions,
            (std::vector<std::string>{"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}));
}

TEST(GrantTable, KeysAndEntries) {
  const GrantTable& g = grants();
  EXPECT_EQ(g.allowed.size(), 120u);
  EXPECT_TRUE(g.denied.empty());
  EXPECT_FALSE(g.has_app_manifest);
  std::size_t entries = 0;
  std::map<std::string, std::size_t> per_module;
  for (const auto& [key, list] : g.allowed) {
    entries += list.size();
    // Guards the substr calls below, which cut at fixed offset 7, the length of "plugin:".
    ASSERT_EQ(key.rfind("plugin:", 0), 0u);
    // In "plugin:fs|open" the bar is at 9, so 9 - 7 = 2 characters give "fs".
    per_module[key.substr(7, key.find('|') - 7)]++;
    for (const auto& e : list) {
      // Each grant is tied to the single window "main" and to no remote URL, and the refusals in
      // the access test depend on that.
      ASSERT_EQ(e.windows.size(), 1u);
      EXPECT_EQ(e.windows[0].text(), "main");
      EXPECT_TRUE(e.webviews.empty());
      EXPECT_FALSE(e.remote_url);
    }
  }
  // 120 keys with one entry each, plus 13 further entries: two each for mkdir and read_file, and
  // one each for the nine other keys that the table below lists twice.
  EXPECT_EQ(entries, 133u);
  EXPECT_EQ(per_module, (std::map<std::string, std::size_t>{{"app", 7}, {"event", 4}, {"fs", 24}, {"http", 5},
                                                            {"image", 5}, {"menu", 22}, {"opener", 2}, {"path", 8},
                                                            {"resources", 1}, {"shell", 1}, {"tray", 11},
                                                            {"webview", 4}, {"window", 26}}));

  // Scoped and repeated entries; 0 stands for an entry without a scope id.
  const std::map<std::string, std::vector<std::uint64_t>> special = {
      {"plugin:fs|exists", {7, 0}},           {"plugin:fs|mkdir", {6, 0, 0}},
      {"plugin:fs|open", {0, 0}},             {"plugin:fs|read_dir", {7, 0}},
      {"plugin:fs|read_file", {7, 0, 0}},     {"plugin:fs|read_text_file", {7, 0}},
      {"plugin:fs|read_text_file_lines", {7, 0}}, {"plugin:fs|read_text_file_lines_next", {7, 0}},
      {"plugin:fs|write", {0, 0}},            {"plugin:fs|write_file", {0, 0}},
      {"plugin:http|fetch", {1}},             {"plugin:http|fetch_cancel", {2}},
      {"plugin:http|fetch_send", {3}},        {"plugin:http|fetch_read_body", {4}},
      {"plugin:http|fetch_cancel_body", {5}}, {"plugin:shell|open", {0, 0}},
  };
  for (const auto& [key, list] : g.allowed) {
    std::vector<std::uint64_t> ids;
    // The scope ids in use run from 1 to 7, so 0 cannot be mistaken for a real one.
    for (const auto& e : list) ids.push_back(e.scope_id.value_or(0));
    auto it = special.find(key);
    // A key not listed above must have exactly one entry without a scope id. Listed keys are
    // compared in entry order.
    EXPECT_EQ(ids, it == special.end() ? std::vector<std::uint64_t>{0} : it->second) << key;
  }

  EXPECT_EQ(g.command_scopes.size(), 7u);
  // The five http commands have separate scope ids with equal content, so a change to the allowed
  // URLs has to reach all five.
  for (std::uint64_t id = 1; id <= 5; ++id) {
    EXPECT_EQ(Json(g.command_scopes.at(id).allow).dump(),
              R"([{"url":"https://**"},{"url":"belvaren-asset://localhost/**"},)"
              R"({"url":"http://localhost:3000/**"},{"url":"http://127.0.0.1:3000/**"}])");
  }
  // Id 6 belongs to mkdir and id 7 to the reading commands; both allow what lies below the
  // temporary folder.
  EXPECT_EQ(Json(g.command_scopes.at(6).allow).dump(), R"([{"path":"$TEMP/**"}])");
  EXPECT_EQ(Json(g.command_scopes.at(7).allow).dump(), R"([{"path":"$TEMP/**"}])");
  ASSERT_EQ(g.global_scopes.size(), 2u);
  EXPECT_EQ(g.global_scopes.at("fs").allow.size(), 8u);
  EXPECT_EQ(Json(g.global_scopes.at("opener").allow).dump(),
            R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  for (const auto& [id, s] : g.command_scopes) EXPECT_TRUE(s.deny.empty());
  for (const auto& [id, s] : g.global_scopes) EXPECT_TRUE(s.deny.empty());
}

// Every granted command exists in its manifest, and the framework modules are
// granted exactly their default sets.
TEST(GrantTable, AgreesWithTheCatalogue) {
  std::set<std::string> from_defaults;
  for (const auto& member : catalogue().at("core").default_set->permissions) {
    // Cuts the suffix, so "core:path:default" gives the manifest key "core:path".
    std::string module = member.substr(0, member.size() - std::string(":default").size());
    const Manifest& m = catalogue().at(module);
    // Grant keys use the short module name, so the 5 characters of "core:" are removed before the
    // key is built.
    for (const auto& id : m.default_set->permissions)
      for (const auto& c : m.permissions.at(id).commands_allow) from_defaults.insert(command_key(module.substr(5), c));
  }
  std::set<std::string> granted_core;
  for (const auto& [key, list] : grants().allowed) {
    std::string module = key.substr(7, key.find('|') - 7);
    std::string command = key.substr(key.find('|') + 1);
    // Plug-in manifests are stored under their plain name, the framework modules under "core:"
    // plus the name. A plug-in added to the grants must be added here, or the lookup throws.
    bool plugin = module == "fs" || module == "http" || module == "opener" || module == "shell";
    const Manifest& m = catalogue().at(plugin ? module : "core:" + module);
    EXPECT_TRUE(m.permissions.count("allow-" + dashed(command))) << key;
    if (!plugin) granted_core.insert(key);
  }
  // Set equality works both ways: a default command that is not granted fails as much as a granted
  // one outside the defaults. Plug-in grants are left out and only checked for existence above.
  EXPECT_EQ(granted_core, from_defaults);
}

TEST(Authority, AccessCheck) {
  const Authority authority = make_authority();
  struct Case {
    const char* name;
    std::string key;
    std::string window;
    std::optional<std::string> remote;
    // 0 is a success with an empty list, as for commands outside the grant table, so it must not
    // be confused with an absent value.
    std::optional<std::size_t> entries;  // absent: refused
  };
  // Most rows change one thing about a granted call, such as the letter case, a trailing space,
  // the window or the remote URL, to show that each of these alone leads to a refusal. Keys
  // without the "plugin:" prefix pass whatever the window or URL.
  const Case cases[] = {
      {"granted read_file keeps its three entries", "plugin:fs|read_file", "main", std::nullopt, 3},
      {"fetch", "plugin:http|fetch", "main", std::nullopt, 1},
      {"open_url", "plugin:opener|open_url", "main", std::nullopt, 1},
      {"framework module command", "plugin:window|title", "main", std::nullopt, 1},
      {"opener open_path is not granted", "plugin:opener|open_path", "main", std::nullopt, std::nullopt},
      {"notification plug-in", "plugin:notification|notify", "main", std::nullopt, std::nullopt},
      {"log plug-in", "plugin:log|log", "main", std::nullopt, std::nullopt},
      {"catalogued but ungranted module command", "plugin:window|set_title", "main", std::nullopt, std::nullopt},
      {"fs size is catalogued, not granted", "plugin:fs|size", "main", std::nullopt, std::nullopt},
      {"shell execute", "plugin:shell|execute", "main", std::nullopt, std::nullopt},
      {"unknown key", "plugin:nothing|here", "main", std::nullopt, std::nullopt},
      {"key is case-sensitive", "plugin:HTTP|fetch", "main", std::nullopt, std::nullopt},
      {"trailing space", "plugin:http|fetch ", "main", std::nullopt, std::nullopt},
      {"another window", "plugin:http|fetch", "other", std::nullopt, std::nullopt},
      {"window label is matched whole", "plugin:http|fetch", "main2", std::nullopt, std::nullopt},
      {"remote page inside main", "plugin:http|fetch", "main", std::string("https://evil.example/"), std::nullopt},
      {"remote page, module command", "plugin:app|version", "main", std::string("http://localhost:1422/"), std::nullopt},
      {"own command bypasses the table", "cache_init", "other", std::string("https://evil.example/"), 0},
      {"unknown own command still goes to the dispatcher", "no_such_command", "main", std::nullopt, 0},
      {"channel data is never refused", std::string(kChannelDataKey), "other", std::string("https://x/"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallOrigin origin;
    origin.window_label = c.window;
    origin.webview_label = c.window;
    origin.remote_url = c.remote;
    auto r = authority.resolve(c.key, origin);
    if (c.entries) {
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r->size(), *c.entries);
    } else {
      ASSERT_FALSE(r.ok());
      // The text is the same whether the key is unknown, not granted, or called from the wrong
      // window or page, so it does not tell the caller which rule applied.
      EXPECT_EQ(r.error(), "Command " + c.key + " not allowed by ACL");
    }
  }
  // A default origin is accepted although the grant names only "main", so its defaults must
  // describe a local call from that window. The scoped entry comes before the two unscoped ones.
  auto first = authority.resolve("plugin:fs|read_file", CallOrigin{});
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first->front()->scope_id, std::optional<std::uint64_t>(7));

  // The framework's check entry point.
  EXPECT_TRUE(authority.check("http", "fetch", "main", true).ok());
  // Only the last argument differs from the accepted call above. The message shows that module and
  // command are joined into the same key that resolve takes.
  EXPECT_EQ(authority.check("http", "fetch", "main", false).error(), "Command plugin:http|fetch not allowed by ACL");
  EXPECT_EQ(authority.check("opener", "open_path", "main", true).error(),
            "Command plugin:opener|open_path not allowed by ACL");
  EXPECT_FALSE(authority.check("fs", "read_file", "settings", true).ok());
  // With no grant table everything is refused.
  EXPECT_FALSE(Authority().check("http", "fetch", "main", true).ok());
}

TEST(Authority, ScopesOfAGrantedCall) {
  const Authority authority = make_authority();
  auto dump = [](const ResolvedScope& s) { return Json(s.allow).dump(); };
  // The development build's service is plain http on loopback: its stored files are in scope too.
  EXPECT_EQ(dump(authority.scopes("http", "fetch")),
            R"([{"url":"https://**"},{"url":"belvaren-asset://localhost/**"},)"
            R"({"url":"http://localhost:3000/**"},{"url":"http://127.0.0.1:3000/**"}])");
  // The grant for this command has no scope id, so the whole result comes from the global "opener"
  // scope.
  EXPECT_EQ(dump(authority.scopes("opener", "open_url")),
            R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");
  // Command scope 7, then the global "fs" scope.
  auto read = authority.scopes("fs", "read_file");
  // One pattern from the command scope and 8 from the global one make 9. The command scope comes
  // first, so index 3 here is index 2 of the global list.
  ASSERT_EQ(read.allow.size(), 9u);
  EXPECT_EQ(read.allow[0].dump(), R"({"path":"$TEMP/**"})");
  EXPECT_EQ(read.allow[3].dump(), R"({"path":"$APPDATA"})");
  // A grant without a scope id still receives the 8 global patterns.
  EXPECT_EQ(authority.scopes("fs", "write_text_file").allow.size(), 8u);
  // This call is granted but has neither a command scope nor a global one. An empty list therefore
  // does not by itself mean a refusal.
  EXPECT_TRUE(authority.scopes("shell", "open").allow.empty());
  // Refused calls get no scope at all.
  CallOrigin remote;
  remote.remote_url = "https://evil.example/";
  EXPECT_TRUE(authority.scopes("http", "fetch", remote).allow.empty());
  EXPECT_TRUE(authority.scopes("opener", "open_path").allow.empty());
}

TEST(Glob, Matching) {
  struct Case {
    const char* pattern;
    const char* text;
    bool separator;
    bool expected;
  };
  const Case cases[] = {
      {"main", "main", false, true},
      {"main", "main2", false, false},
      {"main", "Main", false, false},
      {"m*", "main", false, true},
      {"ma?n", "main", false, true},
      {"[mn]ain", "nain", false, true},
      {"[!m]ain", "main", false, false},
      {"https://*", "https://a.example/x/y?z", false, true},
      {"https://*", "http://a.example/", false, false},
      {"mailto:*", "mailto:a@b.c", false, true},
      {"https://**", "https://a/b/c", false, true},
      {"belvaren-asset://localhost/**", "belvaren-asset://localhost.evil/x", false, false},
      {"/tmp/**", "/tmp/a/b/c", true, true},
      {"/tmp/**", "/tmp", true, false},
      {"/tmp/**", "/tmpx/a", true, false},
      {"/tmp/*", "/tmp/a", true, true},
      {"/tmp/*", "/tmp/a/b", true, false},
      {"/d/**/x", "/d/x", true, true},
      {"/d/**/x", "/d/a/b/x", true, true},
      {"/d/**/x", "/d/a/b/y", true, false},
      {"/data", "/data", true, true},
      {"/data", "/data/a", true, false},
  };
  for (const Case& c : cases) {
    // A pattern is matched against the whole text, so "main" does not accept "main2", and letter
    // case counts.
    auto p = GlobPattern::compile(c.pattern);
    ASSERT_TRUE(p.ok()) << c.pattern;
    EXPECT_EQ(p->matches(c.text, c.separator), c.expected) << c.pattern << " ~ " << c.text;
  }
  // A folder name holding glob characters matches itself only once escaped.
  auto escaped = GlobPattern::compile(GlobPattern::escape("/tmp/[a]*?") + "/**");
  ASSERT_TRUE(escaped.ok());
  EXPECT_TRUE(escaped->matches("/tmp/[a]*?/f", true));
  // Unescaped, this would match: "[a]" takes a, "*" takes x and "?" takes y.
  EXPECT_FALSE(escaped->matches("/tmp/axy/f", true));
  // A pattern that does not compile names the position.
  auto bad = GlobPattern::compile("ma[in");
  ASSERT_FALSE(bad.ok());
  // The position counts from zero and points at the opening bracket, index 2 in "ma[in".
  EXPECT_EQ(bad.error(), "Pattern syntax error near position 2: invalid range pattern");
  // Three stars in a row are a syntax error, not a longer form of "**".
  EXPECT_FALSE(GlobPattern::compile("a/***").ok());
}

}  // namespace
}  // namespace belvaren
