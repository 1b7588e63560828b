#pragma once
// The page's stylesheets as this machine's font configuration would read them:
// their font stacks without the families it has no font of.
#include <string>
#include <string_view>

#include "framework/assets.hpp"

namespace belvaren::gtk {

// Whether the engine's font manager would find a font of `family` here.
bool font_configuration_has(std::string_view family);

// Whether the desktop's own face (CSS system-ui) resolves here.
bool system_face_resolves();

// `css` (one of `assets`) with its font stacks trimmed; families any of the
// page's own @font-face rules define always stay.
std::string page_stylesheet(const AssetTable& assets, std::string_view css);

}  // namespace belvaren::gtk
