/*
 * Finds a framework module by name, runs one of its commands and settles the page's promise with
 * the outcome. Module::handle passes the payload to the matching body and turns a returned value,
 * an error or a standard exception into a resolve or reject. The event commands go on to the
 * EventHub, one per application in the state registry, whose mutex guards both the id counter and
 * the listeners.
 */
#include "framework/modules/module.hpp"

#include <array>
#include <exception>

#include "framework/authority.hpp"
#include "framework/modules/modules.hpp"

namespace belvaren::modules {

std::string unsupported_text(std::string_view module, std::string_view command) {
  return command_key(module, command) + " is not supported by this application";
}

// Returns true for an unknown command too, because the call has then been settled by a rejection.
bool Module::handle(AppHandle& app, const Authority&, std::string_view command, Invocation& call) {
  for (const auto& [name, body] : commands_) {
    if (name != command) continue;
    plugins::Args args(command, call.payload);
    // Nothing may escape into the backend's delivery of the call.
    try {
      auto result = body(app, call, args);
      if (result) call.responder->resolve(std::move(result).value());
      else call.responder->reject(Json(result.error()));
    } catch (const std::exception& e) {
      call.responder->reject(Json(command_key(name_, command) + " failed: " + e.what()));
    }
    return true;
  }
  call.responder->reject(Json(unsupported_text(name_, command)));
  return true;
}

// Shares its counter with listen: if the page takes 1, the next native listener gets 2.
std::uint32_t EventHub::next_id() {
  std::lock_guard lock(mutex_);
  return next_++;
}

std::uint32_t EventHub::listen(std::string event, Handler handler) {
  std::lock_guard lock(mutex_);
  std::uint32_t id = next_++;
  listeners_.emplace(id, Listener{std::move(event), std::make_shared<const Handler>(std::move(handler))});
  return id;
}

bool EventHub::unlisten(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  return listeners_.erase(id) > 0;
}

// Copies the matching handlers in ascending id order, then calls them. One removed meanwhile still
// runs this time, kept alive by its shared pointer; one added waits for the next event.
void EventHub::deliver(const std::string& event, const Json& payload) const {
  std::vector<std::shared_ptr<const Handler>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, l] : listeners_) {
      if (l.event == event) handlers.push_back(l.handler);
    }
  }
  // Outside the lock: a handler may listen or unlisten.
  for (const auto& h : handlers) (*h)(event, payload);
}

std::shared_ptr<EventHub> event_hub(AppHandle& app) {
  if (auto hub = app.state().get<EventHub>()) return hub;
  app.state().manage(std::make_shared<EventHub>());  // a racing first registration wins
  // Read back rather than returning the new hub, which may have lost the race and would never be
  // delivered to.
  return app.state().get<EventHub>();
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
              c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// The static array keeps ownership, so callers must not delete the result. Modules with empty
// Commands are still found, and handle rejects their calls by name.
Plugin* framework_module(std::string_view name) {
  // Stateless objects (their state lives in the application's registry), so one set serves every application.
  static const std::array<std::unique_ptr<Plugin>, 9> kModules = {
      std::make_unique<Module>("app", app_commands()),
      std::make_unique<Module>("event", event_commands()),
      std::make_unique<Module>("image", Commands{}),
      std::make_unique<Module>("menu", Commands{}),
      std::make_unique<Module>("path", path_commands()),
      std::make_unique<Module>("resources", Commands{}),
      std::make_unique<Module>("tray", Commands{}),
      std::make_unique<Module>("webview", Commands{}),
      std::make_unique<Module>("window", window_commands()),
  };
  for (const auto& m : kModules) {
    if (m->name() == name) return m.get();
  }
  return nullptr;
}

}  // namespace belvaren::modules
