#pragma once
// A plug-in answers page calls named "plugin:<name>|<command>" after the
// runtime authority has allowed them.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.hpp"
#include "framework/ipc.hpp"

namespace belvaren {

class Authority;

class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Called once when the application starts, before any page call.
  virtual void initialize(AppHandle&) {}
  // Script added to every page (top frame), or empty.
  virtual std::string page_script() const { return {}; }
  // Takes the call over and settles it (from any thread). Returns false for an
  // unknown command; the framework then rejects the call.
  virtual bool handle(AppHandle& app, const Authority& authority, std::string_view command, Invocation& call) = 0;
};

using PluginList = std::vector<std::unique_ptr<Plugin>>;

// Plug-in constructors, default configuration (src/framework/plugins/).
std::unique_ptr<Plugin> make_opener_plugin(bool link_handling);
std::unique_ptr<Plugin> make_http_plugin();
// `read_stall`: how long a body may wait unread, and a finished request or
// body stay unclaimed, before it is given up (tests shorten it).
std::unique_ptr<Plugin> make_http_plugin(std::chrono::milliseconds read_stall);
std::unique_ptr<Plugin> make_shell_plugin();
std::unique_ptr<Plugin> make_fs_plugin();

}  // namespace belvaren
