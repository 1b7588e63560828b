/*
 * Builds the permission catalogue, a map from module key to a manifest of single permissions,
 * named permission sets and a default set. Command names are kept as space-separated literals,
 * split at run time, and turned into one "allow-" and one "deny-" permission each. Most manifests
 * come straight from the rule table, while the file-system manifest adds command groups, path
 * scopes and sets that pair the two. Sets refer to their members by name only and nothing here
 * checks those names, so a renamed permission must be renamed in every set that lists it.
 */
#include "config/permissions.hpp"

#include "lib/utf8.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace belvaren {

namespace {

// Splits on the space character alone; tabs and newlines would stay inside a word. Runs of spaces
// yield no empty words, so "a  b " gives {"a", "b"}.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    // After trailing spaces the skip loop stops at the end of the text with j equal to i, and this
    // test keeps an empty word out.
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Permission identifiers are written with dashes while the commands themselves keep their
// underscores, so "read_dir" becomes the "read-dir" of "allow-read-dir".
std::string dashed(std::string_view command) {
  std::string s(command);
  for (char& c : s) {
    if (c == '_') c = '-';
  }
  return s;
}

// The doubled braces make an object with one member, such as {"path": "$HOME"}; with single braces
// the same two strings would become a two-element array.
Json path_value(std::string text) { return Json{{"path", std::move(text)}}; }
Json url_value(std::string text) { return Json{{"url", std::move(text)}}; }

// A module whose permissions follow the naming rule alone: commands (byte order)
// and the commands whose "allow-" permissions form the default set, in stored order.
struct RuleModule {
  // Becomes the catalogue key unchanged. For the "core:" modules it must match the names that the
  // "core" default set builds, such as "core:path:default".
  const char* key;
  const char* commands;
  // Each word here should also stand in `commands`; otherwise the default set would name an
  // "allow-" permission that the manifest does not hold.
  const char* default_commands;
};

// `toolkit_version` is the app module's command that reports the framework's own version.
const RuleModule kRuleModules[] = {
    {"core:app",
     "app_hide app_show bundle_type default_window_icon fetch_data_store_identifiers identifier name "
     "register_listener remove_data_store remove_listener set_app_theme set_dock_visibility toolkit_version version",
     "version name toolkit_version identifier bundle_type register_listener remove_listener"},
    {"core:event", "emit emit_to listen unlisten", "listen unlisten emit emit_to"},
    {"core:image", "from_bytes from_path new rgba size", "new from_bytes from_path rgba size"},
    {"core:menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
     "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu set_as_windows_menu_for_nsapp "
     "set_checked set_enabled set_icon set_text text",
     "new append prepend insert remove remove_at items get popup create_default set_as_app_menu set_as_window_menu "
     "text set_text is_enabled set_enabled set_accelerator set_as_windows_menu_for_nsapp set_as_help_menu_for_nsapp "
     "is_checked set_checked set_icon"},
    {"core:path", "basename dirname extname is_absolute join normalize resolve resolve_directory",
     "resolve_directory resolve normalize join dirname extname basename is_absolute"},
    {"core:resources", "close", "close"},
    {"core:tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_menu set_show_menu_on_left_click "
     "set_temp_dir_path set_title set_tooltip set_visible",
     "new get_by_id remove_by_id set_icon set_menu set_tooltip set_title set_visible set_temp_dir_path "
     "set_icon_as_template set_show_menu_on_left_click"},
    {"core:webview",
     "clear_all_browsing_data create_webview create_webview_window get_all_webviews internal_toggle_devtools print "
     "reparent set_webview_auto_resize set_webview_background_color set_webview_focus set_webview_position "
     "set_webview_size set_webview_zoom webview_close webview_hide webview_position webview_show webview_size",
     "get_all_webviews webview_position webview_size internal_toggle_devtools"},
    {"core:window",
     "available_monitors center close create current_monitor cursor_position destroy get_all_windows hide "
     "inner_position inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
     "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible "
     "maximize minimize monitor_from_point outer_position outer_size primary_monitor request_user_attention "
     "scale_factor set_always_on_bottom set_always_on_top set_background_color set_badge_count set_badge_label "
     "set_closable set_content_protected set_cursor_grab set_cursor_icon set_cursor_position set_cursor_visible "
     "set_decorations set_effects set_enabled set_focus set_focusable set_fullscreen set_icon "
     "set_ignore_cursor_events set_max_size set_maximizable set_min_size set_minimizable set_overlay_icon "
     "set_position set_progress_bar set_resizable set_shadow set_simple_fullscreen set_size set_size_constraints "
     "set_skip_taskbar set_theme set_title set_title_bar_style set_visible_on_all_workspaces show start_dragging "
     "start_resize_dragging theme title toggle_maximize unmaximize unminimize",
     "get_all_windows scale_factor inner_position outer_position inner_size outer_size is_fullscreen is_minimized "
     "is_maximized is_focused is_decorated is_resizable is_maximizable is_minimizable is_closable is_visible "
     "is_enabled title current_monitor primary_monitor monitor_from_point available_monitors cursor_position theme "
     "is_always_on_top internal_toggle_maximize"},
    {"http", "fetch fetch_cancel fetch_cancel_body fetch_read_body fetch_send",
     "fetch fetch_cancel fetch_send fetch_read_body fetch_cancel_body"},
    {"log", "log", "log"},
    {"notification",
     "batch cancel check_permissions create_channel delete_channel get_active get_pending is_permission_granted "
     "list_channels notify permission_state register_action_types register_listener remove_active "
     "request_permission show",
     "is_permission_granted request_permission notify register_action_types register_listener cancel get_pending "
     "remove_active get_active check_permissions show batch list_channels delete_channel create_channel "
     "permission_state"},
    {"opener", "open_path open_url reveal_item_in_dir", "open_url reveal_item_in_dir"},
    {"shell", "execute kill open spawn stdin_write", "open"},
};

// Adjacent literals are joined without a separator, so each piece but the last must end in a
// space. Without it "read_text_file" and "read_text_file_lines" would fuse into one unknown
// command.
const char* const kFsCommands =
    "copy_file create exists fstat ftruncate lstat mkdir open read read_dir read_file read_text_file "
    "read_text_file_lines read_text_file_lines_next remove rename seek size stat truncate unwatch watch write "
    "write_file write_text_file";

// The 24 bases of the file-system scope permissions; each path variable is "$" + the base in upper case.
const char* const kFsBases =
    "appcache appconfig appdata applocaldata applog audio cache config data desktop document download exe font "
    "home localdata log picture public resource runtime temp template video";

// The five application folders of the "app" scopes, in stored order.
const char* const kFsAppVariables = "$APPCONFIG $APPDATA $APPLOCALDATA $APPCACHE $APPLOG";

// The key is a copy, since the permission keeps its own identifier when it is moved into the map.
// A second permission with the same identifier is dropped by emplace, so changing an existing one
// has to go through at(), as fs_manifest does.
void insert_permission(Manifest& m, Permission p) {
  std::string key = p.identifier;
  m.permissions.emplace(std::move(key), std::move(p));
}

void insert_set(Manifest& m, std::string id, std::vector<std::string> members) {
  // The id is copied into the set before it is moved into the key; in the other order the set
  // would be named by a moved-from string.
  PermissionSet s{id, "", std::move(members)};
  m.permission_sets.emplace(std::move(id), std::move(s));
}

// The two permissions of the naming rule for every command.
void add_rule_permissions(Manifest& m, const std::vector<std::string>& commands) {
  for (const auto& c : commands) {
    // Only the identifier is dashed; the command list holds the real name. "open_url" yields
    // "allow-open-url", which allows open_url, and "deny-open-url", which denies it.
    insert_permission(m, Permission{"allow-" + dashed(c), std::nullopt, {c}, {}, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt});
    insert_permission(m, Permission{"deny-" + dashed(c), std::nullopt, {}, {c}, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt});
  }
}

// Keeps the order of the list it is given and refers to the permissions that add_rule_permissions
// creates, so both must build names the same way: "open_url reveal_item_in_dir" gives
// "allow-open-url", "allow-reveal-item-in-dir".
PermissionSet default_set_of(const std::vector<std::string>& commands) {
  PermissionSet s{"default", "", {}};
  for (const auto& c : commands) s.permissions.push_back("allow-" + dashed(c));
  return s;
}

// One permission that allows several commands at once. It carries no scope values, so a set has to
// combine it with a scope permission to tie it to paths.
Permission commands_permission(std::string id, std::string_view commands) {
  return Permission{std::move(id), std::nullopt, words(commands), {}, std::nullopt, std::nullopt, std::nullopt,
                    std::nullopt};
}

// The counterpart of commands_permission: values but no commands. An empty list is still stored as
// a present, empty list, which differs from the nullopt that command permissions carry.
Permission scope_permission(std::string id, std::vector<Json> allow) {
  return Permission{std::move(id), std::nullopt, {}, {}, std::move(allow), std::nullopt, std::nullopt, std::nullopt};
}

// Works in layers: first the rule permissions, then the two overrides, the command groups, the
// path scopes, and last the sets that name groups and scopes together.
Manifest fs_manifest() {
  Manifest m;
  add_rule_permissions(m, words(kFsCommands));
  // The two departures from the rule on the allowed side.
  m.permissions.at("allow-read-text-file-lines").commands_allow = {"read_text_file_lines", "read_text_file_lines_next"};
  // at() throws if the rule has not created the entry yet, so these overrides must follow
  // add_rule_permissions. The "deny-" twins stay as they were: "deny-write-file" denies write_file
  // alone, though its "allow-" twin also opens up open and write.
  m.permissions.at("allow-write-file").commands_allow = {"write_file", "open", "write"};

  insert_permission(m, commands_permission("read-all",
                                           "read_dir read_file read open read_text_file read_text_file_lines "
                                           "read_text_file_lines_next seek stat lstat fstat exists watch unwatch"));
  insert_permission(m, commands_permission("read-dirs", "read_dir stat lstat fstat exists"));
  insert_permission(m, commands_permission("read-files",
                                           "read_file read open read_text_file read_text_file_lines "
                                           "read_text_file_lines_next seek stat lstat fstat exists"));
  insert_permission(m, commands_permission("read-meta", "read_dir stat lstat fstat exists size"));
  // Shared by the next two groups, so that "write-all" is exactly "write-files" plus mkdir.
  const char* write_files = "create copy_file remove rename truncate ftruncate write write_file write_text_file";
  // The temporary string lives until the whole call ends, so the string_view that
  // commands_permission splits remains valid.
  insert_permission(m, commands_permission("write-all", std::string("mkdir ") + write_files));
  insert_permission(m, commands_permission("write-files", write_files));
  insert_permission(m, commands_permission("create-app-specific-dirs", "mkdir"));
  insert_permission(m, commands_permission("read-app-specific-dirs-recursive",
                                           "read_dir read_file read_text_file read_text_file_lines "
                                           "read_text_file_lines_next exists"));
  // The first two are looked up by name as members of "deny-default" further down.
  for (const char* id : {"deny-webview-data-linux", "deny-webview-data-windows", "scope"})
    insert_permission(m, scope_permission(id, {}));

  std::vector<Json> app, app_index, app_recursive;
  for (const auto& var : words(kFsAppVariables)) {
    app.push_back(path_value(var));
    app.push_back(path_value(var + "/*"));
    app_index.push_back(path_value(var));
    app_recursive.push_back(path_value(var));
    app_recursive.push_back(path_value(var + "/**"));
  }
  insert_permission(m, scope_permission("scope-app", std::move(app)));
  insert_permission(m, scope_permission("scope-app-index", std::move(app_index)));
  insert_permission(m, scope_permission("scope-app-recursive", std::move(app_recursive)));

  // Kept in a variable because the set names below are built from the same list.
  const auto bases = words(kFsBases);
  for (const auto& d : bases) {
    // "home" gives the variable "$HOME", while the permission names keep the lower case:
    // "scope-home", "scope-home-index" and "scope-home-recursive".
    const std::string var = "$" + ascii_upper(d);
    insert_permission(m, scope_permission("scope-" + d, {path_value(var), path_value(var + "/*")}));
    insert_permission(m, scope_permission("scope-" + d + "-index", {path_value(var)}));
    insert_permission(m, scope_permission("scope-" + d + "-recursive", {path_value(var), path_value(var + "/**")}));
  }

  // "app" has no variable of its own, so its three scopes were built by hand above. From here on
  // it is treated like a base, which gives 25 names with six sets each, 150 in all.
  std::vector<std::string> set_bases{"app"};
  set_bases.insert(set_bases.end(), bases.begin(), bases.end());
  for (const auto& b : set_bases) {
    const std::string scope = "scope-" + b;
    insert_set(m, "allow-" + b + "-meta", {"read-meta", scope + "-index"});
    insert_set(m, "allow-" + b + "-meta-recursive", {"read-meta", scope + "-recursive"});
    insert_set(m, "allow-" + b + "-read", {"read-all", scope});
    insert_set(m, "allow-" + b + "-read-recursive", {"read-all", scope + "-recursive"});
    insert_set(m, "allow-" + b + "-write", {"write-all", scope});
    insert_set(m, "allow-" + b + "-write-recursive", {"write-all", scope + "-recursive"});
  }
  // Both members are empty, so this denies nothing.
  insert_set(m, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});

  // The third member is itself a set, so whoever resolves these names must look among the sets as
  // well as the permissions. The two command permissions bring no paths, so the default set names
  // commands without granting a folder.
  m.default_set = PermissionSet{"default", "", {"create-app-specific-dirs", "read-app-specific-dirs-recursive",
                                                "deny-default"}};
  return m;
}

}  // namespace

// The order matters in one place: the opener manifest can be extended only after the rule loop has
// stored it.
PermissionCatalogue build_permission_catalogue() {
  PermissionCatalogue catalogue;

  Manifest core;
  // "core" has no permissions of its own. Its default set points to the default sets of the nine
  // "core:" modules, so a module added to the rule table joins it only if it is also named in this
  // loop.
  core.default_set = PermissionSet{"default", "", {}};
  for (const char* module : {"path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"})
    core.default_set->permissions.push_back(std::string("core:") + module + ":default");
  catalogue.emplace("core", std::move(core));

  for (const RuleModule& spec : kRuleModules) {
    Manifest m;
    add_rule_permissions(m, words(spec.commands));
    m.default_set = default_set_of(words(spec.default_commands));
    catalogue.emplace(spec.key, std::move(m));
  }

  // at() throws if the rule table has no "opener" row. The reference is to the stored manifest, so
  // the changes below land in the catalogue itself.
  Manifest& opener = catalogue.at("opener");
  // Holds URL patterns and no command; it takes effect beside "allow-open-url", which the rule
  // already placed in the same default set.
  insert_permission(opener, scope_permission("allow-default-urls", {url_value("mailto:*"), url_value("tel:*"),
                                                                    url_value("http://*"), url_value("https://*")}));
  // The default set is optional in a manifest; it can be dereferenced here because the loop gave
  // each rule module one.
  opener.default_set->permissions.push_back("allow-default-urls");

  catalogue.emplace("fs", fs_manifest());
  return catalogue;
}

}  // namespace belvaren
