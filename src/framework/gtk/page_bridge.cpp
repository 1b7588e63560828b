#include "framework/gtk/page_bridge.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "framework/bridge.hpp"
#include "framework/gtk/app_handle.hpp"
#include "framework/gtk/window.hpp"

namespace belvaren::gtk {

namespace {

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

}  // namespace

std::string to_js(const Json& value) {
  // Invalid UTF-8 from native data must not abort delivery.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_own_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return false;
  std::string_view u(uri);
  std::string origin = std::string(kPageOrigin) + "/";
  return u.substr(0, origin.size()) == origin;
}

void on_bridge_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  GtkApp* app = running_app();
  if (!app || !app->view()) return;
  // Calls only from the bridge of the application's own page in window `main`.
  if (!is_own_page(app->view())) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* raw = jsc_value_to_string(value);
  std::string text = raw ? raw : "";
  g_free(raw);
  auto head = read_head(text);
  if (!head) return;
  auto answer = [app, token = head->token, call_id = head->id](bool ok, Json result) {
    std::string script = settle_script(token, call_id, ok, result);
    post_to_main([app, script = std::move(script)] { app->evaluate(script); });
  };
  enter_message(*app, app->builder(), *app->context().authority, head->body, app->nonce(), std::move(answer));
}

}  // namespace belvaren::gtk
