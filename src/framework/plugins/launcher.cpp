/*
 * Hands addresses and files to the desktop through GIO and D-Bus, decides which addresses may
 * leave the application, and supplies the page script that reports link clicks. A click caught by
 * the script invokes the opener's open_url, which puts the address through external_url before a
 * launcher opens it. The launcher's open_uri checks nothing itself, so callers filter first. Its
 * calls wait for the desktop to answer and belong on a blocking thread.
 */
#include "framework/plugins/launcher.hpp"

#include "lib/utf8.hpp"

#include <gio/gio.h>

namespace belvaren::plugins {

namespace {

// Copies the text before freeing the error, so the caller must not touch the error again. A null
// error, or one without a message, yields the fallback.
std::string take_message(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

class GioLauncher final : public Launcher {
 public:
  Status open_uri(const std::string& uri) override {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
      return err(take_message(error, "no default application"));
    return ok_status();
  }

  Status reveal(const std::vector<std::filesystem::path>& paths) override {
    if (show_items(paths)) return ok_status();
    // No file manager service: open each containing folder instead.
    for (const auto& p : paths) {
      // /d/a.txt opens /d. Folders are not merged, so two files in /d launch it twice, and the
      // first failure ends the loop with earlier folders already opened.
      std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : p;
      GError* error = nullptr;
      gchar* uri = g_filename_to_uri(folder.c_str(), nullptr, &error);
      if (!uri) return err(take_message(error, "invalid path"));
      bool launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
      g_free(uri);
      if (!launched) return err(take_message(error, "no file manager"));
    }
    return ok_status();
  }

 private:
  static bool show_items(const std::vector<std::filesystem::path>& paths) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
      if (error) g_error_free(error);
      return false;
    }
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& p : paths) {
      // The conversion needs an absolute path. One that fails is left out and the others are still
      // sent.
      gchar* uri = g_filename_to_uri(p.c_str(), nullptr, nullptr);
      if (uri) {
        g_variant_builder_add(&uris, "s", uri);
        g_free(uri);
      }
    }
    // The builder is used up by g_variant_new, and the call takes over the floating arguments, so
    // neither is freed here. The wait for a reply ends after 5000 ms, which counts as a failure
    // and leads reveal to its folder fallback.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
      if (error) g_error_free(error);
      return false;
    }
    g_variant_unref(reply);
    return true;
  }
};

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::shared_ptr<Launcher> system_launcher() {
  static std::shared_ptr<Launcher> launcher = std::make_shared<GioLauncher>();
  return launcher;
}

std::optional<std::string> external_url(std::string_view url) {
  // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and be
  // refused as control characters.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return std::nullopt;
  }
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  // A scheme starts with a letter; digits, plus, minus and dot may only follow it.
  for (std::size_t i = 0; i < colon; ++i) {
    char c = url[i];
    bool ok = is_alpha(c) || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return std::nullopt;
  }
  // Only the scheme is case-blind.
  const std::string normal = ascii_lower(url.substr(0, colon)) + std::string(url.substr(colon));
  // Both views point into `normal`, which must stay unchanged while they are used. Lower-casing
  // ASCII keeps the length, so `colon` still marks the same place.
  std::string_view scheme(normal.data(), colon);
  std::string_view rest = std::string_view(normal).substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.substr(0, 2) != "//" || rest.size() <= 2 || rest[2] == '/') return std::nullopt;
  } else if (scheme == "mailto" || scheme == "tel") {
    if (rest.empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!g_uri_is_valid(normal.c_str(), G_URI_FLAGS_NONE, nullptr)) return std::nullopt;
  return normal;
}

// A mark on the window stops a second run from adding a second listener. A plain click counts only
// for a _blank target; other links need Ctrl or Shift. The default action is cancelled after the
// last check, so a click that is passed over still works as usual.
std::string link_handler_script() {
  // Runs after the page's own handlers (bubble phase on window) and leaves
  // every click the page already handled, or that is not a plain main-button
  // click on an outbound link, to the web view.
  return R"JS((function () {
  'use strict';
  if (window.__BELVAREN_LINKS__) return;
  Object.defineProperty(window, '__BELVAREN_LINKS__', { value: true });
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  function linkOf(event) {
    const path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (const node of path) {
      if (node instanceof HTMLAnchorElement || (typeof SVGAElement !== 'undefined' && node instanceof SVGAElement))
        return node;
    }
    return null;
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = linkOf(event);
    if (!link || !link.hasAttribute('href')) return;
    const raw = link instanceof HTMLAnchorElement ? link.href : link.href.baseVal;
    const target = link instanceof HTMLAnchorElement ? link.target : (link.target && link.target.baseVal);
    if (!raw) return;
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(raw, document.baseURI); } catch (e) { return; }
    if (schemes.indexOf(url.protocol) < 0) return;
    const bridge = window.__BELVAREN__;
    if (!bridge) return;
    event.preventDefault();
    bridge.invoke('plugin:opener|open_url', { url: url.href }).catch(function (e) { console.error(e); });
  });
})();)JS";
}

}  // namespace belvaren::plugins
