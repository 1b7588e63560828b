/*
 * Sends a plug-in command through `route_call` with the real permission catalogue and blocks until
 * its answer arrives. A test registers plug-ins on the harness's `builder` first and then uses
 * `call`, which gives every invocation a settlement of its own. The folders behind the application
 * live in a temporary root owned by the harness.
 */
#pragma once
// Calls plug-in commands the way the page does: through the authority, then the plug-in.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "framework/app_builder.hpp"
#include "framework/authority.hpp"
#include "support/test_app.hpp"

namespace belvaren::test {

inline GrantTable default_grants() { return std::move(build_grant_table()).value(); }

class PluginHarness {
 public:
  explicit PluginHarness(GrantTable grants = default_grants())
      : app(root.path() / "data", root.path() / "tmp"),
        authority(build_permission_catalogue(), std::move(grants)) {
    std::filesystem::create_directories(root.path() / "data");
    std::filesystem::create_directories(root.path() / "tmp");
  }

  Outcome call(const std::string& name, Payload args = Json::object(), const std::string& window = "main",
               bool local = true, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    Settlement settlement;
    Invocation inv{name, std::move(args), settlement.responder(), window};
    route_call(app, builder, authority, std::move(inv), local);
    return settlement.wait(timeout);
  }

  // Has to stay the first member: the initialiser of `app` reads its path, and members are built
  // in declaration order.
  TempDir root;
  TestApp app;
  Builder builder;
  Authority authority;
};

}  // namespace belvaren::test
