// The app module: the application's identity. Page protocol: no arguments; each answers a string.
#include "framework/modules/module.hpp"
#include "framework/modules/modules.hpp"

namespace belvaren::modules {

namespace {

Body field(std::string AppInfo::*member) {
  return [member](AppHandle& app, const Invocation&, const plugins::Args&) -> Result<Json> {
    auto info = app.state().get<AppInfo>();
    if (!info) return err("application information is not available");
    return Json((*info).*member);
  };
}

}  // namespace

Commands app_commands() {
  return {
      {"identifier", field(&AppInfo::identifier)},
      {"name", field(&AppInfo::name)},
      {"toolkit_version", field(&AppInfo::toolkit_version)},
      {"version", field(&AppInfo::version)},
  };
}

}  // namespace belvaren::modules
