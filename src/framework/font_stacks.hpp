#pragma once
// Font stacks of the page's stylesheets, trimmed to the families this machine has.
//
// The engine looks each family of a stack up in the system's font configuration,
// once for every weight and style the page draws, until one resolves; every family
// the machine lacks costs a full match there (about a millisecond each on a
// desktop's configuration). The stylesheet names families of several systems, so
// on most machines the first screen waited on dozens of failed look-ups. Dropping
// only families that would not have resolved leaves the face the engine picks
// unchanged.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace belvaren {

// True when the engine would find a font of that family on this machine.
using FamilyResolves = std::function<bool(std::string_view family)>;

// `css` with the named families that `resolves` refuses taken out of every
// `font-family` declaration and every --font-* custom property that lists a
// generic family (system-ui is asked about like a name). Generic families,
// keywords and values with functions (var(), env()) stay as they are; a
// declaration that would be left without any family stays whole.
std::string trim_font_stacks(std::string_view css, const FamilyResolves& resolves);

// The families `css` defines itself with @font-face rules: the engine loads those
// from the page, so they resolve whatever the machine has.
std::vector<std::string> font_face_families(std::string_view css);

}  // namespace belvaren
