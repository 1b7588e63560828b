#pragma once
// The command grant table: the application's one capability, resolved. Which
// module and plug-in commands the page in window `main` may call, and within
// which path and address scopes.
#include <string_view>

#include "framework/authority.hpp"

namespace belvaren {

// Origin under which the asset protocol would serve local files (its switch is off).
inline constexpr std::string_view kAssetProtocolOrigin = "belvaren-asset://localhost";

// Fails only if a window pattern does not compile.
Result<GrantTable> build_grant_table();

}  // namespace belvaren
