#pragma once
// The application handle of the window backend: the builder, the context and
// the main window, and the way native code reaches the page.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "config/app_context.hpp"
#include "framework/app_builder.hpp"
#include "framework/gtk/main_loop.hpp"
#include "framework/gtk/page_bridge.hpp"
#include "framework/modules/modules.hpp"
#include "lib/random_text.hpp"

namespace belvaren::gtk {

class GtkApp final : public AppHandle {
 public:
  GtkApp(Builder builder, AppContext context)
      : builder_(std::move(builder)), context_(std::move(context)) {}

  Builder& builder() { return builder_; }
  AppContext& context() { return context_; }
  WebKitWebView* view() const { return view_; }
  GtkWindow* window() const { return window_; }
  void set_window(GtkWindow* w, WebKitWebView* v) {
    window_ = w;
    view_ = v;
  }
  void clear_window() {
    std::lock_guard lock(mutex_);
    window_ = nullptr;
    view_ = nullptr;
  }

  void emit(std::string_view event, const Json& payload) override {
    std::string script = "window.__BELVAREN_NATIVE__&&window.__BELVAREN_NATIVE__.emit(" + to_js(Json(std::string(event))) +
                         "," + to_js(payload) + ")";
    post_to_main([this, script = std::move(script)] { evaluate(script); });
  }

  bool has_window(std::string_view label) const override { return label == "main" && window_ != nullptr; }

  // Read-only snapshot for the window module; runs on the main loop, where page calls are routed.
  std::optional<modules::WindowState> window_state(std::string_view label) const;

  bool focus_window(std::string_view label) override {
    if (!has_window(label)) return false;
    post_to_main([this] {
      if (window_) gtk_window_present(window_);
    });
    return true;
  }

  void evaluate(const std::string& script) {
    if (!view_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  const std::string& nonce() const { return nonce_; }

 private:
  Builder builder_;
  AppContext context_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::mutex mutex_;
  std::string nonce_ = random_hex(32);
};

// The running application, or none before start and after the end (main thread).
GtkApp* running_app();
void set_running_app(GtkApp* app);

}  // namespace belvaren::gtk
