#pragma once
// The application builder: plug-ins in registration order, the command
// handler and the one-shot set-up hook; run() hands them to the window backend.
#include <functional>
#include <memory>

#include "framework/app.hpp"
#include "framework/ipc.hpp"
#include "framework/plugin.hpp"
#include "framework/result.hpp"

namespace belvaren {

struct AppContext;

using CommandHandler = std::function<bool(AppHandle&, Invocation)>;
using SetupHook = std::function<Status(AppHandle&)>;

class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> p) {
    plugins_.push_back(std::move(p));
    return *this;
  }
  Builder& invoke_handler(CommandHandler handler) {
    handler_ = nullptr;  // the replaced one is released first
    handler_ = std::move(handler);
    return *this;
  }
  Builder& setup(SetupHook hook) {
    setup_ = nullptr;
    setup_ = std::move(hook);
    return *this;
  }

  PluginList& plugins() { return plugins_; }
  CommandHandler& handler() { return handler_; }
  SetupHook& setup_hook() { return setup_; }

 private:
  PluginList plugins_;
  CommandHandler handler_;
  SetupHook setup_;
};

// Runs the application until its window closes. Implemented by the window backend.
Status run_application(Builder builder, AppContext context);

// Routes one page call: "plugin:" calls through the authority to their framework
// module or plug-in, the rest to the command handler; unknown ones are rejected.
void route_call(AppHandle& app, Builder& builder, const Authority& authority, Invocation call, bool local_origin);

}  // namespace belvaren
