#pragma once
// The framework's own command modules ("plugin:app|…", "plugin:event|…",
// "plugin:path|…", "plugin:window|…" and the granted ones this layer does not
// offer). Routing consults them before the plug-ins, after the authority check.
//
// What they read of the application comes from the state registry, filled by
// the window backend: `AppInfo` and `WindowQueries`. `EventHub` is created on
// first use.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/json.hpp"
#include "framework/plugin.hpp"

namespace belvaren::modules {

// The application's identity as the app module reports it.
struct AppInfo {
  std::string name;
  std::string version;
  std::string identifier;
  std::string toolkit_version;  // the web-view toolkit underneath
};

// One window as the window module reports it. Positions and sizes are in
// logical pixels; the module scales them to physical ones.
struct WindowState {
  std::string title;
  int inner_x = 0, inner_y = 0, inner_width = 0, inner_height = 0;  // client area
  int outer_x = 0, outer_y = 0, outer_width = 0, outer_height = 0;  // with the frame
  double scale_factor = 1;
  bool focused = false;
  bool visible = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool resizable = true;
  bool decorated = true;
  bool closable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool enabled = true;
  bool always_on_top = false;
};

// Read-only window queries, provided by the window backend. `snapshot` runs on
// the thread that routes page calls (the backend's main loop) and answers
// nothing for a label without a window.
struct WindowQueries {
  std::function<std::optional<WindowState>(std::string_view label)> snapshot;
};

// Native listeners of events the page emits. Handlers run on the thread that
// delivers the page's call, in registration order; they must return quickly.
class EventHub {
 public:
  using Handler = std::function<void(const std::string& event, const Json& payload)>;

  // Fresh, never reused ids (also handed to the page for its listen calls).
  std::uint32_t next_id();
  std::uint32_t listen(std::string event, Handler handler);
  // False when no listener has this id.
  bool unlisten(std::uint32_t id);
  // Calls the native listeners of `event`; a listener may (un)listen meanwhile.
  void deliver(const std::string& event, const Json& payload) const;

 private:
  struct Listener {
    std::string event;
    std::shared_ptr<const Handler> handler;
  };
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, Listener> listeners_;
};

// The application's event hub (created on first use).
std::shared_ptr<EventHub> event_hub(AppHandle& app);

// Event names: non-empty, ASCII letters and digits, '-', '/', ':' and '_'.
bool is_valid_event_name(std::string_view name);

// The framework module of this name ("app", "event", "window", …), or null.
Plugin* framework_module(std::string_view name);

}  // namespace belvaren::modules
