#include "framework/app_builder.hpp"

#include "framework/authority.hpp"
#include "framework/modules/modules.hpp"

namespace belvaren {

void route_call(AppHandle& app, Builder& builder, const Authority& authority, Invocation call, bool local_origin) {
  constexpr std::string_view kPrefix = "plugin:";
  std::string_view name = call.name;
  if (name.substr(0, kPrefix.size()) == kPrefix) {
    // The whole key as sent is checked first: a key the table does not hold,
    // malformed ones included, is refused by the ACL.
    auto allowed = authority.check(name, call.window_label, local_origin);
    if (!allowed) {
      call.responder->reject(Json(allowed.error()));
      return;
    }
    std::string_view rest = name.substr(kPrefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos) {
      call.responder->reject(Json("Command " + call.name + " not found"));
      return;
    }
    std::string plugin(rest.substr(0, bar));
    std::string command(rest.substr(bar + 1));
    // The framework's own modules come first; the plug-ins keep their registration order.
    if (Plugin* module = modules::framework_module(plugin)) {
      module->handle(app, authority, command, call);
      return;
    }
    for (auto& p : builder.plugins()) {
      if (p->name() == plugin) {
        auto responder = call.responder;
        if (!p->handle(app, authority, command, call)) responder->reject(Json("Command " + call.name + " not found"));
        return;
      }
    }
    call.responder->reject(Json("Command " + call.name + " not found"));
    return;
  }
  auto responder = call.responder;
  std::string command_name = call.name;
  if (!builder.handler() || !builder.handler()(app, std::move(call)))
    responder->reject(Json("Command " + command_name + " not found"));
}

}  // namespace belvaren
