// The opener plug-in: addresses and files shown outside the application.
#include <filesystem>
#include <system_error>

#include "framework/authority.hpp"
#include "framework/plugins/args.hpp"
#include "framework/plugins/launcher.hpp"
#include "framework/plugins/scope.hpp"

namespace belvaren {

namespace plugins {

namespace {

namespace fs = std::filesystem;

// Checks each request on the calling thread and leaves only the launch to a blocking thread. The
// responder gets either a refusal at once or the launcher's outcome later. The queued jobs hold
// their own copies of the launcher and responder, so they do not need this object or the
// Invocation to stay alive.
class OpenerPlugin final : public Plugin {
 public:
  OpenerPlugin(bool link_handling, std::shared_ptr<Launcher> launcher)
      : link_handling_(link_handling), launcher_(std::move(launcher)) {}

  std::string_view name() const override { return "opener"; }

  // Without link handling the page gets no click listener, but both commands still work.
  std::string page_script() const override { return link_handling_ ? link_handler_script() : std::string(); }

  // True means the command belongs to this plug-in, even when the request is refused; the refusal
  // travels through the responder. Only open_url consults the scope, while reveal is bound to the
  // application's folders instead.
  bool handle(AppHandle& app, const Authority& authority, std::string_view command, Invocation& call) override {
    CallOrigin origin;
    origin.window_label = call.window_label;
    origin.webview_label = call.window_label;
    if (command == "open_url") {
      open_url(app, authority.scopes(name(), command, origin), call);
      return true;
    }
    if (command == "reveal_item_in_dir") {
      reveal(app, call);
      return true;
    }
    return false;
  }

 private:
  void open_url(AppHandle& app, const ResolvedScope& scope, Invocation& call) {
    Args args("open_url", call.payload);
    auto url = args.string("url");
    if (!url) return void(call.responder->reject(Json(url.error())));
    // Two layers: the outer one fails when the argument cannot be read, and the inner one is empty
    // when the page named no program.
    auto with = args.optional_string("with");
    if (!with) return void(call.responder->reject(Json(with.error())));
    // Launching a program the page names is not something the page may ask for.
    if (*with) return void(call.responder->reject(Json("Not allowed to open url " + *url + " with " + **with)));
    auto normal = external_url(*url);
    if (!normal || !url_in_scope(scope, *normal))
      return void(call.responder->reject(Json("Not allowed to open url " + *url)));
    app.runtime().spawn_blocking([launcher = launcher_, uri = *normal, original = *url, responder = call.responder] {
      auto status = launcher->open_uri(uri);
      if (status) responder->resolve(Json());
      else responder->reject(Json("Failed to open url " + original + ": " + status.error()));
    });
  }

  void reveal(AppHandle& app, Invocation& call) {
    Args args("reveal_item_in_dir", call.payload);
    std::vector<fs::path> paths;
    // "paths" wins when both arguments are given; "path" is read only in its absence.
    if (const Json* list = args.find("paths")) {
      if (!list->is_array()) return void(call.responder->reject(Json(args.invalid("paths", "a list of paths").text)));
      for (const auto& p : *list) {
        if (!p.is_string()) return void(call.responder->reject(Json(args.invalid("paths", "a list of paths").text)));
        paths.emplace_back(p.get<std::string>());
      }
    } else {
      auto path = args.string("path");
      if (!path) return void(call.responder->reject(Json(args.missing("paths").text)));
      paths.emplace_back(*path);
    }
    // The failure message in the job below reads paths.front(), so the list must not be empty from
    // here on.
    if (paths.empty()) return void(call.responder->reject(Json(std::string("no path to reveal"))));
    // Every path has to pass before anything is shown; one refusal drops the whole request.
    for (auto& p : paths) {
      // Outside the application's folders the answer is one and the same,
      // so it tells the page nothing about which of the user's files exist.
      auto physical = p.is_absolute() ? physical_path(p.lexically_normal()) : Result<fs::path>(err(""));
      if (!physical || !in_app_folders(app, *physical))
        return void(call.responder->reject(
            Json("Failed to reveal " + p.string() + ": the path lies outside the folders this application may show")));
      std::error_code ec;
      // The error_code form does not throw; a failed lookup counts as a path that does not exist.
      if (!fs::exists(*physical, ec))
        return void(call.responder->reject(Json("Failed to reveal " + p.string() + ": path does not exist")));
      // Passes on the form that was tested: /a/x/../b is checked and revealed as /a/b. Links keep
      // their own names here, since the physical path serves only for the checks.
      p = p.lexically_normal();
    }
    app.runtime().spawn_blocking([launcher = launcher_, paths = std::move(paths), responder = call.responder] {
      auto status = launcher->reveal(paths);
      if (status) responder->resolve(Json());
      else responder->reject(Json("Failed to reveal " + paths.front().string() + ": " + status.error()));
    });
  }

  bool link_handling_;
  std::shared_ptr<Launcher> launcher_;
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin_with(bool link_handling, std::shared_ptr<Launcher> launcher) {
  return std::make_unique<OpenerPlugin>(link_handling, std::move(launcher));
}

}  // namespace plugins

std::unique_ptr<Plugin> make_opener_plugin(bool link_handling) {
  return plugins::make_opener_plugin_with(link_handling, plugins::system_launcher());
}

}  // namespace belvaren
