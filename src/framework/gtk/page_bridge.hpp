#pragma once
// The page bridge's native end: messages in from the application's own page,
// answers and events out to it.
#include <webkit2/webkit2.h>

#include <string>

#include "framework/json.hpp"

namespace belvaren::gtk {

// The script message handler's name.
inline constexpr const char* kBridgeHandler = "belvaren";

// The value as a script literal.
std::string to_js(const Json& value);

// True for a view showing one of the application's own pages.
bool is_own_page(WebKitWebView* view);

// script-message-received::belvaren: one call of the running application's page.
void on_bridge_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer);

}  // namespace belvaren::gtk
