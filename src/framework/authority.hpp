#pragma once
// The runtime authority: checks page calls of module and plug-in commands
// against the grant table, and hands plug-ins the scopes of their grants.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren {

// Glob patterns: `*` any run, `?` one character, `[...]`/`[!...]` a class.
// With `literal_separator`, wildcards never cross "/" and a whole "**" component
// matches any number of components (paths); without it they cross anything (labels, URLs).
class GlobPattern {
 public:
  static Result<GlobPattern> compile(std::string_view text);
  bool matches(std::string_view text, bool literal_separator = false) const;
  const std::string& text() const { return text_; }
  // `text` with every glob metacharacter quoted, so it matches itself alone.
  static std::string escape(std::string_view text);

 private:
  std::string text_;
};

// ---- Permission catalogue ----

struct Permission {
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> commands_allow;
  std::vector<std::string> commands_deny;
  std::optional<std::vector<Json>> scope_allow;
  std::optional<std::vector<Json>> scope_deny;
  std::optional<std::vector<std::uint8_t>> platforms;
  std::optional<std::uint64_t> version;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct Manifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;
  std::map<std::string, PermissionSet> permission_sets;
  std::optional<Json> global_scope_schema;
};

// Module key ("core", "core:app", …, "fs", "http", …) to manifest, byte order.
using PermissionCatalogue = std::map<std::string, Manifest>;

// ---- Grant table ----

struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct GrantEntry {
  std::optional<std::uint64_t> scope_id;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  // Absent: local (the application's own pages); else the URL pattern a remote page must match.
  std::optional<GlobPattern> remote_url;
};

struct GrantTable {
  std::map<std::string, std::vector<GrantEntry>> allowed;
  std::map<std::string, std::vector<GrantEntry>> denied;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;
  bool has_app_manifest = false;
};

// Who is calling: window, webview and, for a page that is not the application's own, its address.
struct CallOrigin {
  std::string window_label = "main";
  std::string webview_label = "main";
  std::optional<std::string> remote_url;  // absent: local
};

// The framework's channel-data command, never refused.
inline constexpr std::string_view kChannelDataKey = "plugin:__BELVAREN_CHANNEL__|fetch";

// Allow and deny values that apply to one granted call.
struct ResolvedScope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

class Authority {
 public:
  // No grants: every module and plug-in call is refused.
  Authority() = default;
  Authority(PermissionCatalogue catalogue, GrantTable grants);

  // Allowed, or "Command {key} not allowed by ACL" (key "plugin:<plugin>|<command>").
  // `local_origin`: the page was loaded from the application's own page protocol.
  Status check(std::string_view plugin, std::string_view command, std::string_view window_label,
               bool local_origin) const;
  // The same on a key as the page sent it, well-formed or not.
  Status check(std::string_view key, std::string_view window_label, bool local_origin) const;

  // The access check on a full key: the grant entries that apply, in table order
  // (empty for the application's own commands and the channel-data command), or the ACL error.
  Result<std::vector<const GrantEntry*>> resolve(std::string_view key, const CallOrigin& origin) const;

  // For an allowed call: the command scopes its kept entries name, then the
  // plug-in's global scope. Empty when the call is not allowed.
  ResolvedScope scopes(std::string_view plugin, std::string_view command, const CallOrigin& origin = {}) const;

  const PermissionCatalogue& catalogue() const { return catalogue_; }
  const GrantTable& grants() const { return grants_; }

 private:
  PermissionCatalogue catalogue_;
  GrantTable grants_;
};

std::string command_key(std::string_view plugin, std::string_view command);

}  // namespace belvaren
