#pragma once
// A framework module: a name and the commands it offers. Every other command
// that reaches it (the authority has granted it) is refused by name.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/plugin.hpp"
#include "framework/plugins/args.hpp"
#include "framework/result.hpp"

namespace belvaren::modules {

// Answers one call synchronously, on the routing thread.
using Body = std::function<Result<Json>(AppHandle& app, const Invocation& call, const plugins::Args& args)>;
using Commands = std::vector<std::pair<std::string, Body>>;

class Module final : public Plugin {
 public:
  Module(std::string name, Commands commands) : name_(std::move(name)), commands_(std::move(commands)) {}
  std::string_view name() const override { return name_; }
  bool handle(AppHandle& app, const Authority& authority, std::string_view command, Invocation& call) override;

 private:
  std::string name_;
  Commands commands_;
};

Commands app_commands();
Commands event_commands();
Commands path_commands();
Commands window_commands();

// The text for a granted command this layer does not offer.
std::string unsupported_text(std::string_view module, std::string_view command);

}  // namespace belvaren::modules
