#pragma once
// What the application's web views may do beyond their page: open windows,
// navigate, use devices and download (print() keeps the engine's own dialog).
// Include only from gtk/ code.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "framework/json.hpp"

namespace belvaren::gtk {

struct ShellPolicy {
  // Views are created controlled by automation (WebDriver runs).
  bool automation = false;
  bool drag_drop_enabled = true;
  // Event to the application's page.
  std::function<void(std::string_view, const Json&)> emit;
  // True for the main window's view while it shows the application's own page.
  std::function<bool(WebKitWebView*)> is_own_main_page;
};

// True for an address of the application's own pages.
bool is_own_address(std::string_view uri);

// Navigation, new windows, permissions and closing for one view.
void install_view_policy(WebKitWebView* view, ShellPolicy* policy);

// Downloads of every view of the context go to the download folder, with a notice.
void install_download_policy(WebKitWebContext* context, ShellPolicy* policy);

// Closes the windows the page opened (end of the application).
void close_page_windows();

}  // namespace belvaren::gtk
