/*
 * Declares the plain data that describes the application, from window and security settings to
 * package details, and the functions that fill it. build_app_context assembles an AppContext,
 * using the two parsers for its development address and version and content_security_policy for
 * its policy text. The structs enforce nothing themselves: checks on syntax and ranges live in the
 * parsers.
 */
#pragma once
// The application's complete, fixed description. Built from constants only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/assets.hpp"
#include "framework/app.hpp"
#include "framework/authority.hpp"

namespace belvaren {

// An unset optional means that no value was chosen, as opposed to a choice of zero or false. A
// default window is 800 by 600; build_app_context raises that to 1280 by 800 and adds a minimum of
// 1024 by 600.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  std::string url = "index.html";  // application path
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x, y;
  double width = 800;
  double height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Belvaren Ziduv";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::string title_bar_style = "visible";
  bool hidden_title = false;
  bool accept_first_mouse = false;
  bool shadow = true;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::string scroll_bar_style = "default";
};

struct SecurityConfig {
  std::string csp;
  std::optional<std::string> dev_csp;
  std::vector<std::string> capabilities;  // resolved at build time into the grant table
  bool dangerous_disable_asset_csp_modification = false;
  // Kept independently of the switch below: build_app_context fills in patterns while leaving the
  // protocol disabled.
  std::vector<std::string> asset_protocol_scope;
  bool asset_protocol_enabled = false;
  std::string pattern = "plain";  // no isolation page
  bool freeze_prototype = false;
};

struct AppSection {
  SecurityConfig security;
  std::vector<WindowConfig> windows;
  bool macos_private_api = false;
  bool with_global_api = false;
  bool enable_gtk_app_id = false;
};

// Holds the parts that parse_absolute_url keeps; a query or fragment is dropped. port stays 0 when
// the address names none.
struct Url {
  std::string scheme, host, path;
  std::uint16_t port = 0;
};

// From parse_semver, an empty pre or build means the part was absent, since a separator with
// nothing after it is refused.
struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
};

struct DevSection {
  std::vector<std::string> watched_folders;
  Url dev_url;
  std::string frontend_dist;
  bool remove_unused_commands = false;
};

struct Config {
  AppSection app;
  std::vector<std::string> bundle_icons;
  std::string identifier;
  DevSection build;
  std::string product_name;
  std::string version;
  std::map<std::string, std::string> plugins;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

// A view, not an owner: the pixels must outlive it. At four bytes a pixel, 32 by 32 needs 4,096
// bytes.
struct Icon {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0, height = 0;
};

struct AppContext {
  Config config;
  PackageInfo package;
  std::optional<Icon> tray_icon;
  Icon default_window_icon;
  // Copies of the context share one Authority, and const keeps them from changing it through this
  // pointer.
  std::shared_ptr<const Authority> authority;
  AssetTable assets;
};

// The seven-directive content security policy.
std::string content_security_policy();

// Throws ContextBuildError on a failed conversion (reported by the caller).
AppContext build_app_context(AssetTable assets);

// Tested conversions; exposed for the tests.
Result<Url> parse_absolute_url(std::string_view text);
Result<SemVer> parse_semver(std::string_view text);

}  // namespace belvaren
