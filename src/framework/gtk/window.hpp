#pragma once
// Window backend over GTK 3 and WebKitGTK 4.1.
#include <memory>

#include "config/app_context.hpp"
#include "framework/app_builder.hpp"

namespace belvaren::gtk {

// Origin of the application's own pages.
inline constexpr const char* kPageScheme = "belvaren";
inline constexpr const char* kPageOrigin = "belvaren://localhost";

// How the program was started. Automation (WebDriver) only with `--automation`.
struct LaunchOptions {
  bool automation = false;
  // The engine's stand-in camera (runs without a device: automation, tests).
  bool mock_capture_devices = false;
};
void set_launch_options(LaunchOptions options);

// Hook for tests: called on the main thread once the window exists and set-up has run.
using StartedHook = std::function<void(AppHandle&)>;

Status run_application_with(Builder builder, AppContext context, StartedHook started);

// Stops the event loop (from any thread).
void quit();

}  // namespace belvaren::gtk
