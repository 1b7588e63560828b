// The shell plug-in's `open`: outbound addresses only, through the opener's
// launcher (the argument is never seen by a shell).
#include "framework/plugins/args.hpp"
#include "framework/plugins/launcher.hpp"

namespace belvaren {

namespace plugins {

namespace {

class ShellPlugin final : public Plugin {
 public:
  explicit ShellPlugin(std::shared_ptr<Launcher> launcher) : launcher_(std::move(launcher)) {}
  std::string_view name() const override { return "shell"; }

  bool handle(AppHandle& app, const Authority&, std::string_view command, Invocation& call) override {
    if (command != "open") return false;
    Args args("open", call.payload);
    auto path = args.string("path");
    if (!path) return call.responder->reject(Json(path.error())), true;
    auto with = args.optional_string("with");
    if (!with) return call.responder->reject(Json(with.error())), true;
    if (*with) return call.responder->reject(Json("Not allowed to open url " + *path + " with " + **with)), true;
    // The same outbound addresses as the opener; never a file or a program.
    auto normal = external_url(*path);
    if (!normal) return call.responder->reject(Json("Not allowed to open url " + *path)), true;
    app.runtime().spawn_blocking([launcher = launcher_, uri = *normal, original = *path, responder = call.responder] {
      auto status = launcher->open_uri(uri);
      if (status) responder->resolve(Json());
      else responder->reject(Json("Failed to open url " + original + ": " + status.error()));
    });
    return true;
  }

 private:
  std::shared_ptr<Launcher> launcher_;
};

}  // namespace

std::unique_ptr<Plugin> make_shell_plugin_with(std::shared_ptr<Launcher> launcher) {
  return std::make_unique<ShellPlugin>(std::move(launcher));
}

}  // namespace plugins

std::unique_ptr<Plugin> make_shell_plugin() { return plugins::make_shell_plugin_with(plugins::system_launcher()); }

}  // namespace belvaren
