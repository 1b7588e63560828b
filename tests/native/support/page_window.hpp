#pragma once
// Runs the real window with a script of the test's in the application's page.
// The page hands its findings back through the `__report` command.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/app_context.hpp"
#include "framework/gtk/window.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"

namespace belvaren::test {

// Window tests skip without a display to open one on.
inline bool has_display() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

// A plug-in whose only part is a page script.
class ScriptPlugin final : public Plugin {
 public:
  explicit ScriptPlugin(std::string script) : script_(std::move(script)) {}
  std::string_view name() const override { return "test-page-script"; }
  std::string page_script() const override { return script_; }
  bool handle(AppHandle&, const Authority&, std::string_view, Invocation&) override { return false; }

 private:
  std::string script_;
};

struct PageRun {
  // Registered before the script's plug-in.
  std::vector<std::unique_ptr<Plugin>> plugins;
  // Calls the test answers itself: true when taken, else the command table answers.
  std::function<bool(AppHandle&, Invocation&)> handle;
  std::chrono::seconds limit{60};
};

// The page's report, or null when it never came within the limit.
inline Json run_page(const std::string& script, PageRun run = {}) {
  auto mutex = std::make_shared<std::mutex>();
  auto report = std::make_shared<Json>();
  Builder builder;
  for (auto& plugin : run.plugins) builder.plugin(std::move(plugin));
  builder.plugin(std::make_unique<ScriptPlugin>(script));
  builder.invoke_handler([mutex, report, handle = run.handle](AppHandle& app, Invocation call) {
    if (call.name == "__report") {
      {
        std::lock_guard lock(*mutex);
        *report = std::get<Json>(call.payload);
      }
      call.responder->resolve(Json());
      gtk::quit();
      return true;
    }
    if (handle && handle(app, call)) return true;
    return dispatch_command(app, std::move(call));
  });
  builder.setup(setup);
  // A watchdog of an earlier run must not stop this one.
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([limit = run.limit, done] {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!*done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!*done) gtk::quit();
  }).detach();
  auto status = gtk::run_application_with(std::move(builder), build_app_context(embedded_assets()), nullptr);
  *done = true;
  EXPECT_TRUE(status.ok()) << (status.ok() ? std::string() : status.error());
  std::lock_guard lock(*mutex);
  return *report;
}

}  // namespace belvaren::test
