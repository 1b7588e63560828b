// invoke [--allow-origin <url>]... <command> ['<json args>' | -]: runs set-up
// and one command headless. "-" reads the arguments from standard input, for
// batches larger than a command line may hold. --allow-origin adds a service
// origin that transfers may reach on a loopback or private address (a test
// server), in place of the build's own.
// Prints the JSON result on stdout (exit 0) or the error text on stderr (exit 1);
// events go to stderr as one JSON line each.
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <mutex>
#include <string>

#include "commands/net_bounds.hpp"
#include "framework/app.hpp"
#include "lib/command_table.hpp"
#include "lib/setup.hpp"

#if __has_include("framework/gtk/typesetter.hpp")
#include "framework/gtk/typesetter.hpp"
#define BELVAREN_HAS_TYPESETTER 1
#endif

namespace {

class HeadlessApp final : public belvaren::AppHandle {
 public:
  void emit(std::string_view event, const belvaren::Json& payload) override {
    std::lock_guard lock(mutex_);
    belvaren::Json line = belvaren::Json::object();
    line["event"] = std::string(event);
    line["payload"] = payload;
    std::cerr << line.dump(-1, ' ', false, belvaren::Json::error_handler_t::replace) << std::endl;
  }
  bool has_window(std::string_view) const override { return false; }
  bool focus_window(std::string_view) override { return false; }

 private:
  std::mutex mutex_;
};

}  // namespace

int main(int argc, char** argv) {
  auto origins = std::make_shared<belvaren::bounds::AllowedOrigins>();
  int first = 1;
  while (first + 1 < argc && std::string_view(argv[first]) == "--allow-origin") {
    origins->urls.emplace_back(argv[first + 1]);
    first += 2;
  }
  const int rest = argc - first;
  if (rest < 1 || rest > 2) {
    std::cerr << "usage: invoke [--allow-origin <url>]... <command> ['<json arguments>' | -]" << std::endl;
    return 2;
  }
  std::string name = argv[first];
  belvaren::Json args = belvaren::Json::object();
  if (rest == 2) {
    std::string text = argv[first + 1];
    if (text == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      if (std::cin.bad()) {
        std::cerr << "failed to read the JSON arguments from standard input" << std::endl;
        return 2;
      }
    }
    args = belvaren::Json::parse(text, nullptr, false);
    if (args.is_discarded()) {
      std::cerr << "invalid JSON arguments" << std::endl;
      return 2;
    }
  }

  HeadlessApp app;
  if (!origins->urls.empty()) app.state().manage(origins);
  bool engine = false;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((display && *display) || (wayland && *wayland)) engine = gtk_init_check(nullptr, nullptr);
#ifdef BELVAREN_HAS_TYPESETTER
  if (engine) belvaren::register_typesetter(app);
#endif

  auto ready = belvaren::setup(app);
  if (!ready) {
    std::cerr << "Failed to setup app: error encountered during setup hook: " << ready.error() << std::endl;
    return 101;
  }

  std::atomic<bool> done{false};
  bool ok = false;
  belvaren::Json value;
  GMainLoop* loop = engine ? g_main_loop_new(nullptr, FALSE) : nullptr;
  std::mutex m;
  auto responder = std::make_shared<belvaren::Responder>([&](bool success, belvaren::Json result) {
    {
      std::lock_guard lock(m);
      ok = success;
      value = std::move(result);
    }
    done = true;
    // Quit from the loop itself, so a quit before the loop runs is not lost.
    if (loop) g_idle_add([](gpointer l) -> gboolean { g_main_loop_quit(static_cast<GMainLoop*>(l)); return G_SOURCE_REMOVE; }, loop);
  });
  belvaren::Invocation call{name, std::move(args), responder, "main"};
  if (!belvaren::dispatch_command(app, std::move(call))) {
    std::cerr << "Command " << name << " not found" << std::endl;
    return 1;
  }
  if (loop) {
    if (!done) g_main_loop_run(loop);
    g_main_loop_unref(loop);
  } else {
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::lock_guard lock(m);
  if (ok) {
    std::cout << value.dump(-1, ' ', false, belvaren::Json::error_handler_t::replace) << std::endl;
    std::fflush(stdout);
    std::_Exit(0);  // detached tasks may still run (e.g. a watcher)
  }
  std::cerr << (value.is_string() ? value.get<std::string>() : value.dump()) << std::endl;
  std::fflush(stderr);
  std::_Exit(1);
}
