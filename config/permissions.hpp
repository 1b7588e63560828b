#pragma once
// The permission catalogue: one manifest per framework module and per plug-in
// the build knows of. Constant data, built once for the runtime authority.
#include "framework/authority.hpp"

namespace belvaren {

PermissionCatalogue build_permission_catalogue();

}  // namespace belvaren
