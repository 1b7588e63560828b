#include "framework/gtk/window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/authority.hpp"
#include "framework/gtk/app_handle.hpp"
#include "framework/gtk/automation.hpp"
#include "framework/gtk/bridge_script.hpp"
#include "framework/gtk/page_bridge.hpp"
#include "framework/gtk/page_scheme.hpp"
#include "framework/gtk/shell_policy.hpp"
#include "framework/gtk/typesetter.hpp"
#include "framework/memory_limit.hpp"
#include "framework/modules/modules.hpp"
#include "framework/paths.hpp"
#include "framework/protocol.hpp"

namespace belvaren::gtk {

namespace {

LaunchOptions g_launch;

// A DRM render node is what a hardware GL driver renders through.
bool has_gpu_render_node() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

// The page's web context, with the engine's memory-pressure settings: they are read
// when the context is made, before any web process exists. The engine weighs the
// page process's anonymous memory (not its resident size) against them; past the
// strict threshold it empties its caches and asks its collector for a full
// collection soon. It never ends the process (no kill threshold): what the user was
// typing stays.
WebKitWebContext* make_web_context() {
  std::optional<unsigned> limit = web_memory_limit_mb(std::getenv("BELVAREN_WEB_MEMORY_LIMIT_MB"));
  if (!limit) return webkit_web_context_new();
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, *limit);
  // The engine releases memory (a full collection, its caches) when the page
  // crosses a threshold, not while it stays past it: the strict one sits just under
  // the limit, so a release brings the page back below it and the next growth
  // releases again. Strict first: the engine refuses a conservative threshold at or
  // above the strict one.
  webkit_memory_pressure_settings_set_strict_threshold(settings, 0.9);
  webkit_memory_pressure_settings_set_conservative_threshold(settings, 0.8);
  // The engine's own 30 s between looks: each look reads the process's whole memory
  // map on the page's thread, 60-150 ms on a large school's page, which a look every
  // few seconds turned into a stalled frame in every scroll and keystroke run.
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings, nullptr));
  webkit_memory_pressure_settings_free(settings);
  return context;
}

WebKitWebContext* page_context() {
  // One for the process, as the engine's default one was: the scheme, the downloads
  // and automation are set on it once.
  static WebKitWebContext* context = make_web_context();
  return context;
}

GdkPixbuf* icon_pixbuf(const Icon& icon) {
  if (icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4 || icon.width == 0) return nullptr;
  return gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4), nullptr, nullptr);
}

GtkWindow* create_window(GtkApp& app, const WindowConfig& config, WebKitUserContentManager* ucm,
                         ShellPolicy* policy) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(window);
  gtk_window_set_title(win, config.title.c_str());
  gtk_window_set_default_size(win, static_cast<int>(config.width), static_cast<int>(config.height));
  if (config.min_width || config.min_height) {
    GdkGeometry hints{};
    hints.min_width = static_cast<int>(config.min_width.value_or(0));
    hints.min_height = static_cast<int>(config.min_height.value_or(0));
    gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(win, config.resizable);
  gtk_window_set_decorated(win, config.decorations);
  gtk_window_set_deletable(win, config.closable);
  gtk_window_set_keep_above(win, config.always_on_top);
  gtk_window_set_keep_below(win, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(win, config.skip_taskbar);
  gtk_window_set_accept_focus(win, config.focusable);
  gtk_window_set_focus_on_map(win, config.focus);
  if (config.center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  if (GdkPixbuf* icon = icon_pixbuf(app.context().default_window_icon)) {
    gtk_window_set_icon(win, icon);
    g_object_unref(icon);
  }

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", page_context(), "user-content-manager", ucm,
                                            "is-controlled-by-automation", policy->automation ? TRUE : FALSE,
                                            nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  // The photo field's camera; the permission decision admits only the application's own page.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_media_capabilities(settings, TRUE);
  if (g_launch.mock_capture_devices) webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
  policy->drag_drop_enabled = config.drag_drop_enabled;
  install_view_policy(WEBKIT_WEB_VIEW(view), policy);
  // The report-card engine starts with the first report card, not with the window: its
  // off-screen views, once mapped, slow every frame of this one (under Xvfb, 17 ms a
  // scroll frame becomes 28), and most sessions make no report card.
  gtk_container_add(GTK_CONTAINER(window), view);
  app.set_window(win, WEBKIT_WEB_VIEW(view));
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     static_cast<GtkApp*>(data)->clear_window();
                     if (gtk_main_level() > 0) gtk_main_quit();
                   }),
                   &app);

  std::string url = config.url.find("://") != std::string::npos ? config.url : std::string(kPageOrigin) + "/" + config.url;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
  if (config.maximized) gtk_window_maximize(win);
  if (config.fullscreen) gtk_window_fullscreen(win);
  if (config.visible) gtk_widget_show_all(window);
  return win;
}

}  // namespace

void set_launch_options(LaunchOptions options) { g_launch = options; }

void quit() {
  post_to_main([] { gtk_main_quit(); });
}

Status run_application_with(Builder builder, AppContext context, StartedHook started) {
  // Without a GPU the engine's GL painting runs on a software GL, whose first frames
  // wait on shader compilation (about 150 ms at start): the engine then rasterises the
  // layers on the processor, still composited. Read by the web processes it starts; a
  // value set outside stays.
  if (!has_gpu_render_node()) setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  if (!gtk_init_check(nullptr, nullptr)) return err("failed to initialize GTK: cannot open display");
  // Made now, so the folders earlier runs left behind go at start.
  paths::temp_dir();
  // Asked to end (a session ending, a terminal closed): leave the loop the
  // normal way, so the way out cleans up as a closed window does.
  for (int sig : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(sig, +[](gpointer data) -> gboolean {
      if (gtk_main_level() > 0) {
        gtk_main_quit();
        return G_SOURCE_CONTINUE;
      }
      paths::remove_temp_dir();
      std::_Exit(128 + GPOINTER_TO_INT(data));
    }, GINT_TO_POINTER(sig));
  auto app = std::make_unique<GtkApp>(std::move(builder), std::move(context));
  set_running_app(app.get());
  const Config& config = app->context().config;
  app->state().manage(std::make_shared<modules::AppInfo>(modules::AppInfo{
      config.product_name, config.version, config.identifier,
      std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
          std::to_string(webkit_get_micro_version())}));
  app->state().manage(std::make_shared<modules::WindowQueries>(
      modules::WindowQueries{[a = app.get()](std::string_view label) { return a->window_state(label); }}));

  for (auto& plugin : app->builder().plugins()) plugin->initialize(*app);
  register_typesetter(*app);

  // The scheme belongs to the process-wide web context: register it once.
  static bool scheme_registered = false;
  WebKitWebContext* web_context = page_context();
  static ShellPolicy policy;
  policy.automation = g_launch.automation;
  policy.emit = [a = app.get()](std::string_view event, const Json& payload) { a->emit(event, payload); };
  policy.is_own_main_page = [a = app.get()](WebKitWebView* v) { return v == a->view() && is_own_page(v); };
  if (!scheme_registered) {
    scheme_registered = true;
    webkit_web_context_register_uri_scheme(web_context, kPageScheme, serve_page_scheme, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
    install_download_policy(web_context, &policy);
    if (g_launch.automation) {
      enable_automation(web_context);
    }
  }

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  const char* allow[] = {"belvaren://localhost/*", nullptr};
  auto add_script = [&](const std::string& source) {
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
  };
  add_script(bridge_script(app->nonce()));
  for (auto& plugin : app->builder().plugins()) {
    std::string s = plugin->page_script();
    if (!s.empty()) add_script(s);
  }
  g_signal_connect(ucm, (std::string("script-message-received::") + kBridgeHandler).c_str(), G_CALLBACK(on_bridge_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(ucm, kBridgeHandler);

  for (const auto& window : app->context().config.app.windows) {
    if (window.create) create_window(*app, window, ucm, &policy);
  }
  g_object_unref(ucm);

  if (auto& hook = app->builder().setup_hook()) {
    auto status = hook(*app);
    if (!status) {
      std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n", status.error().c_str());
      std::fflush(stdout);
      std::exit(101);
    }
  }
  if (started) started(*app);
  gtk_main();
  // The loop was stopped with the window still open (tests, embedders): close it.
  close_page_windows();
  if (GtkWindow* window = app->window()) gtk_widget_destroy(GTK_WIDGET(window));
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  set_running_app(nullptr);
  // Tasks may still hold the handle; the process ends right after.
  app.release();
  return ok_status();
}

}  // namespace belvaren::gtk

namespace belvaren {

Status run_application(Builder builder, AppContext context) {
  auto status = gtk::run_application_with(std::move(builder), std::move(context), nullptr);
  if (!status) return status;
  // The application has ended: the process ends here. Detached tasks (transfers,
  // the connectivity watcher) may still be running, so static destructors must not.
  std::fflush(nullptr);
  // _Exit skips the exit handlers, the temporary folder's removal among them.
  paths::remove_temp_dir();
  std::_Exit(0);
}

}  // namespace belvaren
