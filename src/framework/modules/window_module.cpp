// The window module's read-only queries, answered from the backend's WindowQueries.
// Page protocol: {label?} (default: the calling window). Positions {x, y} and
// sizes {width, height} are physical pixels; scale_factor converts them.
#include <algorithm>
#include <cmath>

#include "framework/modules/module.hpp"
#include "framework/modules/modules.hpp"

namespace belvaren::modules {

namespace {

// Finds the window a call is about and takes its state. A wrong type for `label`, an unknown
// window and absent queries each come back as an error, which query passes on to the page.
Result<WindowState> window_state(AppHandle& app, const Invocation& call, const plugins::Args& args) {
  auto label = args.optional_string("label");
  if (!label) return err(label.error());
  // value_or returns a new string, and binding it to a const reference keeps it alive to the end
  // of the function.
  const std::string& which = label->value_or(call.window_label);
  auto queries = app.state().get<WindowQueries>();
  // Both the registered object and its snapshot function may be absent, so both are tested before
  // the call below.
  if (!queries || !queries->snapshot) {
    // Checked first so that a wrong label is reported as such even when there are no queries to
    // ask.
    if (!app.has_window(which)) return err("window not found");
    return err("window queries are not available");
  }
  auto state = queries->snapshot(which);
  if (!state) return err("window not found");
  return std::move(*state);
}

// Turns a function that reads one thing from a WindowState into a full command body. Every call
// takes a new snapshot, so two queries in a row, such as position and size, may describe different
// moments.
template <class F>
Body query(F fn) {
  return [fn](AppHandle& app, const Invocation& call, const plugins::Args& args) -> Result<Json> {
    auto state = window_state(app, call, args);
    if (!state) return err(state.error());
    return Json(fn(*state));
  };
}

// Rounds to the nearest pixel, halves away from zero: 101 at scale 1.5 is 151.5 and gives 152, and
// -101 gives -152.
long physical(int logical, double scale) { return std::lround(logical * scale); }

// Negative coordinates are kept, unlike in size, because a window may lie left of or above the
// origin.
Json position(int x, int y, double scale) { return Json{{"x", physical(x, scale)}, {"y", physical(y, scale)}}; }

// Width and height are clamped separately and after scaling: -1 by 20 at scale 2 gives 0 by 40.
Json size(int width, int height, double scale) {
  // A size is never negative, whatever the backend reports mid-configure.
  return Json{{"width", std::max(0L, physical(width, scale))}, {"height", std::max(0L, physical(height, scale))}};
}

}  // namespace

// All entries but get_all_windows go through query, so they accept `label` and fail the same way.
// To add a query, add a row with a function that reads the snapshot.
Commands window_commands() {
  return {
      {"get_all_windows",
       [](AppHandle& app, const Invocation&, const plugins::Args&) -> Result<Json> {
         // Made an array explicitly, so that with no window the page gets an empty list and not
         // null.
         Json labels = Json::array();
         // The one label asked about is "main"; windows with other labels are not listed here.
         if (app.has_window("main")) labels.push_back("main");
         return labels;
       }},
      {"inner_position",
       query([](const WindowState& s) { return position(s.inner_x, s.inner_y, s.scale_factor); })},
      {"inner_size", query([](const WindowState& s) { return size(s.inner_width, s.inner_height, s.scale_factor); })},
      {"is_always_on_top", query([](const WindowState& s) { return s.always_on_top; })},
      {"is_closable", query([](const WindowState& s) { return s.closable; })},
      {"is_decorated", query([](const WindowState& s) { return s.decorated; })},
      {"is_enabled", query([](const WindowState& s) { return s.enabled; })},
      {"is_focused", query([](const WindowState& s) { return s.focused; })},
      {"is_fullscreen", query([](const WindowState& s) { return s.fullscreen; })},
      {"is_maximizable", query([](const WindowState& s) { return s.maximizable; })},
      {"is_maximized", query([](const WindowState& s) { return s.maximized; })},
      {"is_minimizable", query([](const WindowState& s) { return s.minimizable; })},
      {"is_minimized", query([](const WindowState& s) { return s.minimized; })},
      {"is_resizable", query([](const WindowState& s) { return s.resizable; })},
      {"is_visible", query([](const WindowState& s) { return s.visible; })},
      {"outer_position",
       query([](const WindowState& s) { return position(s.outer_x, s.outer_y, s.scale_factor); })},
      {"outer_size", query([](const WindowState& s) { return size(s.outer_width, s.outer_height, s.scale_factor); })},
      {"scale_factor", query([](const WindowState& s) { return s.scale_factor; })},
      {"title", query([](const WindowState& s) { return s.title; })},
  };
}

}  // namespace belvaren::modules
