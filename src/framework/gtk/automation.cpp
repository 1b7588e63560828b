/*
 * Lets a WebDriver session drive the application's existing main view. Enabling it only connects a
 * handler; once the engine starts a session, that handler reports the name and version and
 * connects a second one that supplies the view. Both look the application up when they fire, so it
 * must be registered through set_running_app before a session starts.
 */
#include "framework/gtk/automation.hpp"

#include <signal.h>
#include <sys/prctl.h>

#include <charconv>
#include <string_view>

#include "framework/gtk/app_handle.hpp"

namespace belvaren::gtk {

namespace {

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
  GtkApp* app = running_app();
  if (!app) return;
  const Config& config = app->context().config;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config.product_name.c_str());
  unsigned v[3] = {0, 0, 0};
  std::string_view version = config.version;
  // Reads up to three numbers and stops at the first part that is not one, leaving the rest 0:
  // "1.4" gives 1, 4, 0 and "2.x" gives 2, 0, 0.
  for (int i = 0; i < 3 && !version.empty(); ++i) {
    auto [p, ec] = std::from_chars(version.data(), version.data() + version.size(), v[i]);
    if (ec != std::errc()) break;
    version.remove_prefix(static_cast<std::size_t>(p - version.data()));
    if (!version.empty() && version.front() == '.') version.remove_prefix(1);
  }
  webkit_application_info_set_version(info, v[0], v[1], v[2]);
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference, so the one from the constructor is released here.
  webkit_application_info_unref(info);
  // The session drives the main window; it never gets a view of its own.
  g_signal_connect(session, "create-web-view", G_CALLBACK(+[](WebKitAutomationSession*, gpointer) -> WebKitWebView* {
                     GtkApp* current = running_app();
                     return current ? current->view() : nullptr;
                   }),
                   nullptr);
}

}  // namespace

void enable_automation(WebKitWebContext* web_context) {
  // WebDriver does not end the program when it dies itself.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  webkit_web_context_set_automation_allowed(web_context, TRUE);
  g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), nullptr);
}

}  // namespace belvaren::gtk
