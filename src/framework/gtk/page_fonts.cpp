#include "framework/gtk/page_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/font_stacks.hpp"

namespace belvaren::gtk {

namespace {

// A family name without blanks, in lower case: how the configuration compares names.
std::string folded(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != ' ') out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The families the page's stylesheets define, read once from the embedded build.
const std::set<std::string>& own_faces(const AssetTable& assets) {
  static const std::set<std::string> faces = [&] {
    std::set<std::string> out;
    for (const auto& [key, data] : assets.list_assets()) {
      if (!key.ends_with(".css")) continue;
      std::optional<std::vector<std::uint8_t>> body = assets.get_asset(key);
      if (!body) continue;
      std::string_view css(reinterpret_cast<const char*>(body->data()), body->size());
      for (const std::string& family : font_face_families(css)) out.insert(folded(family));
    }
    return out;
  }();
  return faces;
}

bool same_family(const FcChar8* a, const FcChar8* b) {
  return folded(reinterpret_cast<const char*>(a)) == folded(reinterpret_cast<const char*>(b));
}

}  // namespace

// As the engine's font manager asks: the configuration's substitutions applied,
// the families bound weakly after the last strong one left out, and a match
// accepted only when one of its names is among the families still asked for.
// Comparing without case or blanks errs towards keeping a family.
bool font_configuration_has(std::string_view family) {
  static std::unordered_map<std::string, bool> known;
  std::string name(family);
  if (auto it = known.find(name); it != known.end()) return it->second;

  bool found = false;
  if (FcPattern* pattern = FcPatternCreate()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    int count = 0;
    int last_strong = -1;
    FcValue value;
    FcValueBinding binding;
    while (FcPatternGetWithBinding(pattern, FC_FAMILY, count, &value, &binding) == FcResultMatch) {
      if (binding != FcValueBindingWeak) last_strong = count;
      ++count;
    }
    if (last_strong >= 0)
      for (int id = last_strong + 1; id < count; ++id) FcPatternRemove(pattern, FC_FAMILY, last_strong + 1);

    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* have = nullptr;
      for (int m = 0; !found && FcPatternGetString(match, FC_FAMILY, m, &have) == FcResultMatch; ++m) {
        FcChar8* asked = nullptr;
        for (int a = 0; !found && FcPatternGetString(pattern, FC_FAMILY, a, &asked) == FcResultMatch; ++a)
          found = same_family(have, asked);
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  known.emplace(std::move(name), found);
  return found;
}

// system-ui: engines ask for it by that name or for the desktop's own face (the
// toolkit's font setting); it stays when either resolves.
bool system_face_resolves() {
  static const bool resolves = [] {
    if (font_configuration_has("system-ui")) return true;
    gchar* setting = nullptr;
    if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &setting, nullptr);
    if (!setting) return false;
    PangoFontDescription* description = pango_font_description_from_string(setting);
    g_free(setting);
    const char* family = pango_font_description_get_family(description);
    bool found = family && *family && font_configuration_has(family);
    pango_font_description_free(description);
    return found;
  }();
  return resolves;
}

std::string page_stylesheet(const AssetTable& assets, std::string_view css) {
  const auto& faces = own_faces(assets);
  return trim_font_stacks(css, [&](std::string_view family) {
    if (folded(family) == "system-ui") return system_face_resolves();
    return faces.contains(folded(family)) || font_configuration_has(family);
  });
}

}  // namespace belvaren::gtk
