// The event module, over the application's one delivery path: the page's
// handlers are those registered with the bridge's `listen`, which every
// AppHandle::emit reaches; native handlers live in the EventHub.
//
// Page protocol: listen {event, target?, handler?} -> id; unlisten {event, eventId};
// emit {event, payload?}; emit_to {target, event, payload?}, target a label or
// {kind: "Any" | "App" | "AnyLabel" | "Window" | "Webview" | "WebviewWindow", label?}.
#include "framework/modules/module.hpp"
#include "framework/modules/modules.hpp"

namespace belvaren::modules {

namespace {

Result<std::string> event_name(const plugins::Args& args) {
  auto name = args.string("event");
  if (!name) return name;
  if (!is_valid_event_name(*name))
    return err("invalid event name `" + *name +
               "`: only ASCII letters and digits, '-', '/', ':' and '_' are permitted");
  return name;
}

Json payload_of(const plugins::Args& args) {
  const Json* p = args.find("payload");
  return p ? *p : Json();
}

// Who receives an emit_to: the native listeners, the page in window `main`, or both.
struct Recipients {
  bool native = false;
  bool page = false;
};

Result<Recipients> recipients(const plugins::Args& args) {
  const Json* target = args.find("target");
  if (!target) return args.missing("target");
  // The one window and its one web view are both labelled "main".
  auto to_label = [](const std::string& label) { return Recipients{false, label == "main"}; };
  if (target->is_string()) return to_label(target->get<std::string>());
  if (!target->is_object()) return args.invalid("target", "a label or an event target");
  auto kind = target->find("kind");
  if (kind == target->end() || !kind->is_string()) return args.invalid("target", "an event target with a kind");
  const std::string k = kind->get<std::string>();
  if (k == "Any") return Recipients{true, true};
  if (k == "App") return Recipients{true, false};
  if (k == "AnyLabel" || k == "Window" || k == "Webview" || k == "WebviewWindow") {
    auto label = target->find("label");
    if (label == target->end() || !label->is_string()) return args.invalid("target", "an event target with a label");
    return to_label(label->get<std::string>());
  }
  return args.invalid("target", "an event target kind of Any, App, AnyLabel, Window, Webview or WebviewWindow");
}

void deliver(AppHandle& app, Recipients to, const std::string& event, const Json& payload) {
  if (to.native) event_hub(app)->deliver(event, payload);
  if (to.page) app.emit(event, payload);
}

}  // namespace

Commands event_commands() {
  return {
      {"emit",
       [](AppHandle& app, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto event = event_name(args);
         if (!event) return err(event.error());
         deliver(app, Recipients{true, true}, *event, payload_of(args));
         return Json();
       }},
      {"emit_to",
       [](AppHandle& app, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto to = recipients(args);
         if (!to) return err(to.error());
         auto event = event_name(args);
         if (!event) return err(event.error());
         deliver(app, *to, *event, payload_of(args));
         return Json();
       }},
      {"listen",
       [](AppHandle& app, const Invocation&, const plugins::Args& args) -> Result<Json> {
         // Delivery needs no registration here: the id only pairs the page's listen with its unlisten.
         auto event = event_name(args);
         if (!event) return err(event.error());
         return Json(event_hub(app)->next_id());
       }},
      {"unlisten",
       [](AppHandle&, const Invocation&, const plugins::Args& args) -> Result<Json> {
         auto event = event_name(args);
         if (!event) return err(event.error());
         auto id = args.u64("eventId");
         if (!id) return err(id.error());
         return Json();
       }},
  };
}

}  // namespace belvaren::modules
