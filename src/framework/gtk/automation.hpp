#pragma once
// WebDriver sessions (`--automation`): the engine's automation answered with
// the application's name and version and its main view.
#include <webkit2/webkit2.h>

namespace belvaren::gtk {

// Allows automation on the context; the program also ends with its parent (the driver).
void enable_automation(WebKitWebContext* web_context);

}  // namespace belvaren::gtk
