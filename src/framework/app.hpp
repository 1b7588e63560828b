#pragma once
// The application handle that commands see: paths, state, runtime, events,
// and window focus. Backends (window, headless) implement it; command code
// never sees GTK or WebKit.
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/json.hpp"
#include "framework/paths.hpp"
#include "framework/result.hpp"
#include "framework/runtime.hpp"
#include "framework/state.hpp"

namespace belvaren {

inline constexpr const char* kAppIdentifier = "com.belvaren.school-desktop";

class AppHandle {
 public:
  virtual ~AppHandle() = default;

  StateRegistry& state() { return state_; }
  Runtime& runtime() { return Runtime::global(); }

  virtual Result<std::filesystem::path> app_data_dir() const { return paths::app_data_dir(kAppIdentifier); }
  virtual Result<std::filesystem::path> resource_dir() const { return paths::resource_dir(); }
  virtual std::filesystem::path temp_dir() const { return paths::temp_dir(); }

  // Sends an event to every page; safe from any thread.
  virtual void emit(std::string_view event, const Json& payload) = 0;

  // Whether a window with this label exists.
  virtual bool has_window(std::string_view label) const = 0;
  // Asks the window to take the keyboard focus; false when the request could not be delivered.
  virtual bool focus_window(std::string_view label) = 0;

 private:
  StateRegistry state_;
};

}  // namespace belvaren
