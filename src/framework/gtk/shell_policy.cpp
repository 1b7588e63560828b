/*
 * Decides what a web view may do beyond showing its page, through WebKit signals that
 * install_view_policy and install_download_policy connect. Addresses of the application load in
 * place, while others are refused and may be handed to the desktop's launcher. A window opened by
 * a page gets the same handlers as its opener, then a GTK window of its own once WebKit reports it
 * ready. Downloads are steered to the download folder and their end is reported through emit. The
 * handlers keep the ShellPolicy as a raw pointer, so it must outlive the views, the context and
 * running downloads.
 */
#include "framework/gtk/shell_policy.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "framework/downloads.hpp"
#include "framework/paths.hpp"
#include "framework/gtk/window.hpp"
#include "framework/plugins/launcher.hpp"

namespace belvaren::gtk {

namespace {

namespace fs = std::filesystem;

// Top-level windows made by on_popup_ready. The pointers own nothing; each window's destroy
// handler takes its entry out, so none is left dangling.
std::vector<GtkWidget*> g_page_windows;

// substr stops at the end of s, so an s shorter than the prefix simply compares unequal.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Addresses a frame of the application may load: its own pages, blank and
// srcdoc frames, its own object URLs, and the engine's PDF viewer for them.
bool navigation_allowed(std::string_view uri) {
  if (is_own_address(uri)) return true;
  if (uri == "about:blank" || uri == "about:srcdoc") return true;
  if (starts_with(uri, std::string("blob:") + kPageOrigin + "/")) return true;
  if (starts_with(uri, "webkit-pdfjs-viewer://")) return true;
  return false;
}

// An address for which external_url gives no result is dropped silently; a launcher failure is
// only logged, since the page is not waiting for an answer.
void open_outside(std::string_view uri) {
  if (auto url = plugins::external_url(uri)) {
    auto status = plugins::system_launcher()->open_uri(*url);
    if (!status) g_warning("cannot open %s: %s", url->c_str(), status.error().c_str());
  }
}

// Gives an empty string, never null, so callers can build a string_view from it. The text belongs
// to the request and must not be kept beyond the signal handler.
const char* request_uri(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// TRUE tells WebKit that the decision was made here, so each path returning it must first use,
// ignore or download. FALSE leaves the decision to WebKit's default handling.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      std::string_view uri = request_uri(action);
      if (navigation_allowed(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
      // The page stays; a link the user followed opens in the desktop's browser.
      if (webkit_navigation_action_is_user_gesture(action)) open_outside(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      std::string_view uri = request_uri(action);
      // An empty address is a window opened blank for the page to write into, as window.open()
      // without arguments does.
      if (uri.empty() || navigation_allowed(uri)) {
        webkit_policy_decision_use(decision);
        return TRUE;
      }
      open_outside(uri);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // A type the engine cannot display becomes a download, which then arrives in
      // on_download_started.
      if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  auto* policy = static_cast<ShellPolicy*>(data);
  // An unset is_own_main_page counts as no; calling an empty std::function would throw. With own
  // false, the request is denied whatever its kind.
  bool own = policy->is_own_main_page && policy->is_own_main_page(view);
  bool allow = false;
  if (own && WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    // The photo field's camera: video only.
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // A request may cover several devices at once: video alone is allowed, video with microphone
    // is denied as a whole.
    allow = webkit_user_media_permission_is_for_video_device(media) &&
            !webkit_user_media_permission_is_for_audio_device(media) &&
            !webkit_user_media_permission_is_for_display_device(media);
  } else if (own && WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    allow = true;
  } else if (own && WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) {
    allow = true;
  }
  if (allow) webkit_permission_request_allow(request);
  else webkit_permission_request_deny(request);
  return TRUE;
}

void on_view_close(WebKitWebView* view, gpointer) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // A view that sits in no window is its own toplevel, hence the type check before destroying. For
  // a page's window this also runs the handler that removes it from g_page_windows.
  if (GTK_IS_WINDOW(top)) gtk_widget_destroy(top);
}

void on_popup_ready(WebKitWebView* view, gpointer) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWindowProperties* props = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(props, &geometry);
  // Width and height fall back separately: a page asking for width 400 and no height gets 400 by
  // 700, one asking for neither gets 900 by 700.
  int width = geometry.width > 0 ? geometry.width : 900;
  int height = geometry.height > 0 ? geometry.height : 700;
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_window_set_title(GTK_WINDOW(window), "Belvaren Ziduv");
  // An empty title is skipped, so the default title or the last real one stays.
  g_signal_connect(view, "notify::title", G_CALLBACK(+[](WebKitWebView* v, GParamSpec*, gpointer w) {
                     const char* title = webkit_web_view_get_title(v);
                     if (title && *title) gtk_window_set_title(GTK_WINDOW(w), title);
                   }),
                   window);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_page_windows.push_back(window);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* w, gpointer) {
                     std::erase(g_page_windows, w);
                   }),
                   nullptr);
  gtk_widget_show_all(window);
}

// Returning nullptr means no window opens. Otherwise WebKit loads the address into the returned
// view, which stays out of sight until on_popup_ready puts it in a window.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* policy = static_cast<ShellPolicy*>(data);
  std::string_view uri = request_uri(action);
  if (!uri.empty() && !navigation_allowed(uri)) {
    open_outside(uri);
    return nullptr;
  }
  // Related to the opener (its settings, content and automation); the bridge
  // script itself stays out of a window that has an opener.
  auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(view));
  // Connected before the view is returned, so its first navigation and any window it opens itself
  // pass through the same rules.
  install_view_policy(popup, policy);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(on_popup_ready), nullptr);
  return GTK_WIDGET(popup);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  auto* policy = static_cast<ShellPolicy*>(data);
  g_signal_connect(download, "decide-destination",
                   G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, gpointer) -> gboolean {
                     fs::path folder = paths::download_dir().value_or(fs::path());
                     std::error_code ec;
                     // create_directories also returns false when the folder already exists, so
                     // its result is ignored and is_directory decides.
                     if (folder.empty() || (fs::create_directories(folder, ec), !fs::is_directory(folder, ec))) {
                       webkit_download_cancel(d);
                       return TRUE;
                     }
                     fs::path dest = unique_destination(folder, safe_download_name(suggested ? suggested : ""));
                     gchar* uri = g_filename_to_uri(dest.c_str(), nullptr, nullptr);
                     // If a file appears at dest after the name was picked, the download fails
                     // instead of replacing it.
                     webkit_download_set_allow_overwrite(d, FALSE);
                     webkit_download_set_destination(d, uri);
                     g_free(uri);
                     return TRUE;
                   }),
                   nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload* d, GError* error, gpointer p) {
                     // WebKit emits finished after failed as well; this mark makes the finished
                     // handler skip such a download. It is set before the early return so that a
                     // cancelled one is marked too.
                     g_object_set_data(G_OBJECT(d), "belvaren-failed", GINT_TO_POINTER(1));
                     auto* pol = static_cast<ShellPolicy*>(p);
                     if (error && g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER))
                       return;
                     if (pol->emit)
                       pol->emit("download:failed", Json{{"message", error && error->message ? error->message : ""}});
                   }),
                   policy);
  g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload* d, gpointer p) {
                     if (g_object_get_data(G_OBJECT(d), "belvaren-failed")) return;
                     auto* pol = static_cast<ShellPolicy*>(p);
                     const char* dest = webkit_download_get_destination(d);
                     if (!dest || !pol->emit) return;
                     gchar* path = g_str_has_prefix(dest, "file:") ? g_filename_from_uri(dest, nullptr, nullptr)
                                                                    : g_strdup(dest);
                     if (!path) return;
                     fs::path p2(path);
                     g_free(path);
                     pol->emit("download:finished", Json{{"path", p2.string()},
                                                         {"fileName", p2.filename().string()},
                                                         {"folder", p2.parent_path().string()}});
                   }),
                   policy);
}

}  // namespace

bool is_own_address(std::string_view uri) {
  std::string origin = std::string(kPageOrigin) + "/";
  return uri == kPageOrigin || starts_with(uri, origin);
}

// Call once per view, as a second call would connect each handler twice. drag_drop_enabled is read
// only here, so changing it later does not affect existing views.
void install_view_policy(WebKitWebView* view, ShellPolicy* policy) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), policy);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), policy);
  g_signal_connect(view, "create", G_CALLBACK(on_create), policy);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), nullptr);
  if (!policy->drag_drop_enabled) gtk_drag_dest_unset(GTK_WIDGET(view));
}

void install_download_policy(WebKitWebContext* context, ShellPolicy* policy) {
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), policy);
}

void close_page_windows() {
  // Walks a copy, because destroying a window erases its entry from g_page_windows during the
  // loop.
  auto windows = g_page_windows;
  for (GtkWidget* w : windows) gtk_widget_destroy(w);
}

}  // namespace belvaren::gtk
