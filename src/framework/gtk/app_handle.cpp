/*
 * Holds the process-wide pointer to the running application and builds the main window's state
 * snapshot. The snapshot mixes three sources: GTK's widget properties, the underlying GDK window
 * and the configuration. The pointer is borrowed; nothing here deletes the application.
 */
#include "framework/gtk/app_handle.hpp"

namespace belvaren::gtk {

namespace {

GtkApp* g_app = nullptr;

}  // namespace

GtkApp* running_app() { return g_app; }
void set_running_app(GtkApp* app) { g_app = app; }

std::optional<modules::WindowState> GtkApp::window_state(std::string_view label) const {
  if (label != "main" || !window_) return std::nullopt;
  GtkWidget* w = GTK_WIDGET(window_);
  GdkWindow* gdk = gtk_widget_get_window(w);
  // A widget that is not realized has no GDK window: the flags then read as none set, and the
  // position and outer size keep their WindowState defaults.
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
  // These two come from the configuration, not from the live window. Without an entry labelled
  // like the window, the defaults stay.
  for (const auto& c : context_.config.app.windows) {
    if (c.label == label) {
      s.maximizable = c.maximizable;
      s.minimizable = c.minimizable;
    }
  }
  return s;
}

}  // namespace belvaren::gtk
