/*
 * Turns two constant tables into the GrantTable that says which commands the main window may call
 * and which paths and addresses they may reach. build_grant_table splits each module's command
 * list, gives a command either one unscoped entry or the list in kEntries, then defines the
 * numbered scopes those entries refer to. The numbers tie the two halves together, so an id used
 * in kEntries needs a matching definition further down. Apart from the configured service origin
 * the input is fixed, and the failure passed back to the caller is a window pattern that does not
 * compile.
 */
#include "config/grants.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "commands/net_bounds.hpp"

namespace belvaren {

namespace {

// Granted commands per module, each with one unscoped entry unless kEntries says otherwise.
struct ModuleGrants {
  const char* module;
  // Names are separated by spaces and split by words. Adjacent string literals are joined as they
  // stand, so each needs a space at the join, or two commands would fuse into one.
  const char* commands;
};

const ModuleGrants kGranted[] = {
    {"app", "bundle_type identifier name register_listener remove_listener toolkit_version version"},
    {"event", "emit emit_to listen unlisten"},
    {"fs",
     "copy_file create exists fstat ftruncate lstat mkdir open read read_dir read_file read_text_file "
     "read_text_file_lines read_text_file_lines_next remove rename seek stat truncate unwatch watch write "
     "write_file write_text_file"},
    {"http", "fetch fetch_cancel fetch_cancel_body fetch_read_body fetch_send"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
     "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu set_as_windows_menu_for_nsapp "
     "set_checked set_enabled set_icon set_text text"},
    {"opener", "open_url reveal_item_in_dir"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"resources", "close"},
    {"shell", "open"},
    {"tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_menu set_show_menu_on_left_click "
     "set_temp_dir_path set_title set_tooltip set_visible"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window",
     "available_monitors current_monitor cursor_position get_all_windows inner_position inner_size "
     "internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled is_focused is_fullscreen "
     "is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible monitor_from_point "
     "outer_position outer_size primary_monitor scale_factor theme title"},
};

// Real scope ids therefore start at 1; for this value build_grant_table leaves scope_id unset
// instead of storing 0.
constexpr std::uint64_t kNone = 0;  // entry without a command scope

// Keys with scoped or repeated entries, in resolution order.
struct Entries {
  // Must equal the text command_key builds for a command in kGranted. A key that matches none is
  // passed over without an error and grants nothing.
  const char* key;
  std::initializer_list<std::uint64_t> scopes;
};

// Each number becomes one entry, in the order given: plugin:fs|mkdir gets three, the first tied to
// scope 6 and the other two without a scope.
const Entries kEntries[] = {
    {"plugin:fs|exists", {7, kNone}},
    {"plugin:fs|mkdir", {6, kNone, kNone}},
    {"plugin:fs|open", {kNone, kNone}},
    {"plugin:fs|read_dir", {7, kNone}},
    {"plugin:fs|read_file", {7, kNone, kNone}},
    {"plugin:fs|read_text_file", {7, kNone}},
    {"plugin:fs|read_text_file_lines", {7, kNone}},
    {"plugin:fs|read_text_file_lines_next", {7, kNone}},
    {"plugin:fs|write", {kNone, kNone}},
    {"plugin:fs|write_file", {kNone, kNone}},
    {"plugin:http|fetch", {1}},
    {"plugin:http|fetch_cancel", {2}},
    {"plugin:http|fetch_send", {3}},
    {"plugin:http|fetch_read_body", {4}},
    {"plugin:http|fetch_cancel_body", {5}},
    {"plugin:shell|open", {kNone, kNone}},
};

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    // Trailing spaces leave i and j both at the end, and this test keeps an empty word from being
    // added: "a  b " yields a and b.
    if (j > i) out.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

std::vector<std::string> plain_http_service_origins() {
  const std::string origin = bounds::configured_service_origin();
  // rfind from position 0 can match only at the start, so this is a prefix test. An https origin
  // or an empty one yields an empty list.
  if (origin.rfind("http://", 0) != 0) return {};
  std::vector<std::string> out{origin};
  const std::string local = "http://localhost:";
  if (origin.rfind(local, 0) == 0) out.push_back("http://127.0.0.1:" + origin.substr(local.size()));
  return out;
}

Scope allow(std::initializer_list<std::pair<const char*, std::string>> values) {
  Scope s;
  // Each pair becomes an object with one key, such as url or path, and the pattern as its value.
  // Order and repeats are preserved.
  for (const auto& [kind, text] : values) s.allow.push_back(Json{{kind, text}});
  return s;
}

}  // namespace

Result<GrantTable> build_grant_table() {
  GrantTable table;

  // Every entry: window "main", no webview pattern, local execution context.
  auto entry = [](std::uint64_t scope) -> Result<GrantEntry> {
    // Compiled anew for each entry, because the pattern is moved into it.
    auto main = GlobPattern::compile("main");
    if (!main) return err(main.error());
    GrantEntry e;
    if (scope != kNone) e.scope_id = scope;
    e.windows.push_back(std::move(main).value());
    return e;
  };

  for (const ModuleGrants& g : kGranted) {
    for (const auto& command : words(g.commands)) {
      std::string key = command_key(g.module, command);
      std::vector<GrantEntry> entries;
      // A command absent from kEntries keeps this single unscoped entry. Assigning special.scopes
      // copies only a view, which stays valid because its elements live as long as the static
      // table.
      std::initializer_list<std::uint64_t> scopes = {kNone};
      for (const Entries& special : kEntries) {
        if (key == special.key) scopes = special.scopes;
      }
      for (auto scope : scopes) {
        auto e = entry(scope);
        if (!e) return err(e.error());
        entries.push_back(std::move(e).value());
      }
      // The key is moved only here, once the comparisons above no longer need it.
      table.allowed.emplace(std::move(key), std::move(entries));
    }
  }

  const std::string asset_scope = std::string(kAssetProtocolOrigin) + "/**";
  // Ids 1 to 5 are the ones the http commands use in kEntries, one each, and they receive
  // identical scopes. A further http id there would need this bound raised, and 6 and 7 are
  // already taken.
  for (std::uint64_t id = 1; id <= 5; ++id) {
    Scope scope = allow({{"url", "https://**"}, {"url", asset_scope}});
    // Stored files of a service reached over plain http (the development
    // service on loopback, which names itself either way) are the service's own.
    for (const std::string& origin : plain_http_service_origins()) scope.allow.push_back(Json{{"url", origin + "/**"}});
    table.command_scopes.emplace(id, std::move(scope));
  }
  // mkdir uses 6, while exists and the reading commands use 7, so either can be changed without
  // the other although both hold the same pattern.
  table.command_scopes.emplace(6, allow({{"path", "$TEMP/**"}}));
  table.command_scopes.emplace(7, allow({{"path", "$TEMP/**"}}));

  table.global_scopes.emplace("fs", allow({{"path", "$TEMP/**"},
                                           {"path", "$TEMP/**"},
                                           {"path", "$APPDATA"},
                                           {"path", "$APPDATA/**"},
                                           {"path", "$APPDATA"},
                                           {"path", "$APPDATA/**"},
                                           {"path", "$APPDATA"},
                                           {"path", "$APPDATA/**"}}));
  table.global_scopes.emplace("opener", allow({{"url", "mailto:*"}, {"url", "tel:*"}, {"url", "http://*"},
                                               {"url", "https://*"}}));
  table.has_app_manifest = false;
  return table;
}

}  // namespace belvaren
