#include "framework/gtk/window.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <signal.h>
#include <sys/prctl.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "framework/authority.hpp"
#include "framework/bridge.hpp"
#include "framework/gtk/bridge_script.hpp"
#include "framework/gtk/shell_policy.hpp"
#include "framework/gtk/typesetter.hpp"
#include "framework/modules/modules.hpp"
#include "framework/paths.hpp"
#include "framework/protocol.hpp"

namespace belvaren::gtk {

namespace {

LaunchOptions g_launch;

// How long after the page's load the report-card engine starts getting ready.
constexpr guint kTypesetterDelayMs = 1000;

// A DRM render node is what a hardware GL driver renders through.
bool has_gpu_render_node() {
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with("renderD")) return true;
  return false;
}

gboolean warm_typesetter(gpointer) {
  prepare_typesetter();
  return G_SOURCE_REMOVE;
}

std::string random_nonce() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 32; ++i) s += hex[rd() & 15];
  return s;
}

std::string to_js(const Json& value) {
  // Invalid UTF-8 from native data must not abort delivery.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Queues `fn` on the main loop. Always queued, never run in place: a thread
// that could acquire the idle default context must not run GTK code itself.
template <class F>
void on_main(F fn) {
  auto* boxed = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

class GtkApp final : public AppHandle {
 public:
  GtkApp(Builder builder, AppContext context)
      : builder_(std::move(builder)), context_(std::move(context)) {}

  Builder& builder() { return builder_; }
  AppContext& context() { return context_; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* window() const { return window_; }
  void set_window(GtkWindow* w, WebKitWebView* v) {
    window_ = w;
    view_ = v;
  }
  void clear_window() {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    view_ = nullptr;
  }

  void emit(std::string_view event, const Json& payload) override {
    std::string script = "window.__BELVAREN_NATIVE__&&window.__BELVAREN_NATIVE__.emit(" + to_js(Json(std::string(event))) +
                         "," + to_js(payload) + ")";
    on_main([this, script = std::move(script)] { evaluate(script); });
  }

  bool has_window(std::string_view label) const override { return label == "main" && window_ != nullptr; }

  // Read-only snapshot for the window module; runs on the main loop, where page calls are routed.
  std::optional<modules::WindowState> window_state(std::string_view label) const {
    if (label != "main" || !window_) return std::nullopt;
    GtkWidget* w = GTK_WIDGET(window_);
    GdkWindow* gdk = gtk_widget_get_window(w);
    GdkWindowState flags = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);
    modules::WindowState s;
    if (const char* t = gtk_window_get_title(window_)) s.title = t;
    gtk_window_get_size(window_, &s.inner_width, &s.inner_height);
    if (gdk) {
      GdkRectangle f;
      gdk_window_get_origin(gdk, &s.inner_x, &s.inner_y);
      gdk_window_get_frame_extents(gdk, &f);
      s.outer_x = f.x;
      s.outer_y = f.y;
      s.outer_width = f.width;
      s.outer_height = f.height;
    }
    s.scale_factor = gtk_widget_get_scale_factor(w);
    s.focused = gtk_window_is_active(window_);
    s.visible = gtk_widget_get_visible(w);
    s.maximized = gtk_window_is_maximized(window_);
    s.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    s.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    s.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
    s.resizable = gtk_window_get_resizable(window_);
    s.decorated = gtk_window_get_decorated(window_);
    s.closable = gtk_window_get_deletable(window_);
    s.enabled = gtk_widget_get_sensitive(w);
    for (const auto& c : context_.config.app.windows) {
      if (c.label == label) {
        s.maximizable = c.maximizable;
        s.minimizable = c.minimizable;
      }
    }
    return s;
  }

  bool focus_window(std::string_view label) override {
    if (!has_window(label)) return false;
    on_main([this] {
      if (window_) gtk_window_present(window_);
    });
    return true;
  }

  void evaluate(const std::string& script) {
    if (!view_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  const std::string& nonce() const { return nonce_; }

 private:
  Builder builder_;
  AppContext context_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::mutex mutex_;
  std::string nonce_ = random_nonce();
};

GtkApp* g_app = nullptr;

bool is_own_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return false;
  std::string_view u(uri);
  std::string origin = std::string(kPageOrigin) + "/";
  return u.substr(0, origin.size()) == origin;
}

// The page's settle call for one answer; `token` names the page load that asked.
std::string settle_script(const std::string& token, std::int64_t call_id, bool ok, const Json& result) {
  return "window.__BELVAREN_NATIVE__&&window.__BELVAREN_NATIVE__.settle(" + to_js(Json(token)) + "," +
         std::to_string(call_id) + "," + (ok ? "true" : "false") + "," + to_js(result) + ")";
}

// A message is "<id> <load token> <JSON>": the head stays readable when the
// JSON is not, so even a malformed call is answered.
struct MessageHead {
  std::int64_t id = 0;
  std::string token;
  std::string_view body;
};

std::optional<MessageHead> read_head(std::string_view text) {
  MessageHead head;
  auto space = text.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto [p, ec] = std::from_chars(text.data(), text.data() + space, head.id);
  if (ec != std::errc() || p != text.data() + space || head.id <= 0) return std::nullopt;
  text.remove_prefix(space + 1);
  space = text.find(' ');
  if (space == std::string_view::npos || space == 0 || space > 64) return std::nullopt;
  head.token = std::string(text.substr(0, space));
  for (char c : head.token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  head.body = text.substr(space + 1);
  return head;
}

void serve_scheme(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  // Only belvaren://localhost/... is ours.
  std::string_view u(uri ? uri : "");
  std::string origin = std::string(kPageOrigin) + "/";
  if (u.substr(0, origin.size()) != origin && u != kPageOrigin) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto response = serve_page(g_app->context().assets, path ? path : "/", g_app->context().config.app.security.csp);
  auto* body = new std::vector<std::uint8_t>(std::move(response.body));
  GInputStream* stream = g_memory_input_stream_new_from_data(
      body->data(), static_cast<gssize>(body->size()), [](gpointer) {});
  // The vector lives as long as the stream.
  g_object_set_data_full(G_OBJECT(stream), "body", body,
                         [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); });
  WebKitURISchemeResponse* res = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
  webkit_uri_scheme_response_set_status(res, static_cast<guint>(response.status), nullptr);
  webkit_uri_scheme_response_set_content_type(res, response.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(res, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, res);
  g_object_unref(res);
  g_object_unref(stream);
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  if (!g_app || !g_app->view()) return;
  // Calls only from the bridge of the application's own page in window `main`.
  if (!is_own_page(g_app->view())) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* raw = jsc_value_to_string(value);
  std::string text = raw ? raw : "";
  g_free(raw);
  auto head = read_head(text);
  if (!head) return;
  GtkApp* app = g_app;
  auto answer = [app, token = head->token, call_id = head->id](bool ok, Json result) {
    std::string script = settle_script(token, call_id, ok, result);
    on_main([app, script = std::move(script)] { app->evaluate(script); });
  };
  enter_message(*app, app->builder(), *app->context().authority, head->body, app->nonce(), std::move(answer));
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

  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm,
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
  // A while after the page has loaded, the report-card engine gets ready in the
  // background: the load ends before the page has drawn its first screen, and the
  // engine's web processes would start beside that first frame.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED)
                       g_timeout_add_full(G_PRIORITY_LOW, kTypesetterDelayMs, warm_typesetter, nullptr, nullptr);
                   }),
                   nullptr);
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

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  if (!g_app) return;
  const Config& config = g_app->context().config;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config.product_name.c_str());
  unsigned v[3] = {0, 0, 0};
  std::string_view version = config.version;
  for (int i = 0; i < 3 && !version.empty(); ++i) {
    auto [p, ec] = std::from_chars(version.data(), version.data() + version.size(), v[i]);
    if (ec != std::errc()) break;
    version.remove_prefix(static_cast<std::size_t>(p - version.data()));
    if (!version.empty() && version.front() == '.') version.remove_prefix(1);
  }
  webkit_application_info_set_version(info, v[0], v[1], v[2]);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the main window; it never gets a view of its own.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer) -> WebKitWebView* {
                     return g_app ? g_app->view() : nullptr;
                   }),
                   nullptr);
}

}  // namespace

void set_launch_options(LaunchOptions options) { g_launch = options; }

void quit() {
  on_main([] { gtk_main_quit(); });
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
  g_app = app.get();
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
  WebKitWebContext* web_context = webkit_web_context_get_default();
  static ShellPolicy policy;
  policy.automation = g_launch.automation;
  policy.emit = [a = app.get()](std::string_view event, const Json& payload) { a->emit(event, payload); };
  policy.is_own_main_page = [a = app.get()](WebKitWebView* v) { return v == a->view() && is_own_page(v); };
  if (!scheme_registered) {
    scheme_registered = true;
    webkit_web_context_register_uri_scheme(web_context, kPageScheme, serve_scheme, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
    install_download_policy(web_context, &policy);
    if (g_launch.automation) {
      // WebDriver does not end the program when it dies itself.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      webkit_web_context_set_automation_allowed(web_context, TRUE);
      g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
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
  g_signal_connect(ucm, "script-message-received::belvaren", G_CALLBACK(on_script_message), nullptr);
  webkit_user_content_manager_register_script_message_handler(ucm, "belvaren");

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
  g_app = nullptr;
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
