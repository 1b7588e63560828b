// The page's font stacks as the window serves them: only families the machine's
// font configuration resolves the way the engine asks, and the page's own faces.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/gtk/page_fonts.hpp"
#include "support/page_window.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using test::has_display;

// The folder of a font this machine has, for a configuration of the test's own.
std::string folder_of(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  std::string folder;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    folder = std::filesystem::path(reinterpret_cast<const char*>(file)).parent_path().string();
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return folder;
}

// Aliases decide as they do for the engine's font manager: a substitute bound
// strongly, or preferred ahead of the family, stands for it; a weak default after
// it does not.
TEST(PageFonts, TheConfigurationDecidesAsTheEngineAsks) {
  std::string folder = folder_of("DejaVu Sans");
  ASSERT_FALSE(folder.empty()) << "no DejaVu Sans on this machine";
  test::TempDir cache;
  std::string config = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>)" + folder + R"(</dir>
  <cachedir>)" + cache.path().string() +
                       R"(</cachedir>
  <alias binding="same"><family>Bound Sans</family><accept><family>DejaVu Sans</family></accept></alias>
  <alias><family>Preferring Sans</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>Defaulting Sans</family><default><family>DejaVu Sans</family></default></alias>
</fontconfig>
)";
  FcConfig* previous = FcConfigReference(nullptr);
  FcConfig* own = FcConfigCreate();
  ASSERT_TRUE(FcConfigParseAndLoadFromMemory(own, reinterpret_cast<const FcChar8*>(config.c_str()), FcTrue));
  ASSERT_TRUE(FcConfigBuildFonts(own));
  ASSERT_TRUE(FcConfigSetCurrent(own));
  FcConfigDestroy(own);  // the configuration holds it now

  struct Case {
    const char* family;
    bool found;
  };
  for (const auto& c : std::vector<Case>{{"DejaVu Sans", true},
                                         {"dejavu  sans", true},
                                         {"Bound Sans", true},
                                         {"Preferring Sans", true},
                                         {"Defaulting Sans", false},
                                         {"No Such Family Anywhere", false}}) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(gtk::font_configuration_has(c.family), c.found);
  }

  FcConfigSetCurrent(previous);
  FcConfigDestroy(previous);
}

// In the real window: the body's stack as the engine parsed the served stylesheet
// keeps the stack's order, drops only families that do not resolve here, and the
// title's face, which the page brings itself, stays with its @font-face rules.
TEST(PageFonts, TheWindowServesTheStacksTrimmed) {
  if (!has_display()) GTEST_SKIP() << "no display";
  test::TempDir data;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const std::string script = R"JS(
window.addEventListener('load', async () => {
  const out = { body: [], faces: [], montserrat: [] };
  // Layers and media blocks hold rules of their own.
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSFontFaceRule) out.faces.push(rule.style.getPropertyValue('font-family'));
      else if (rule.selectorText === 'body' && rule.style.fontFamily) out.body.push(rule.style.fontFamily);
      else if (rule.style && /Montserrat/.test(rule.style.fontFamily || '')) out.montserrat.push(rule.style.fontFamily);
      if (rule.cssRules) visit(rule.cssRules);
    }
  };
  for (const sheet of document.styleSheets) visit(sheet.cssRules);
  await window.__BELVAREN__.invoke('__report', out);
});
)JS";
  Json report = test::run_page(script);
  ASSERT_TRUE(report.is_object()) << "the page never reported";
  ASSERT_EQ(report["body"].size(), 1u) << report.dump();

  auto split = [](const std::string& value) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
      if (i == value.size() || value[i] == ',') {
        std::string item = value.substr(start, i - start);
        item.erase(0, item.find_first_not_of(" \"'"));
        item.erase(item.find_last_not_of(" \"'") + 1);
        items.push_back(item);
        start = i + 1;
      }
    }
    return items;
  };
  std::vector<std::string> served = split(report["body"][0].get<std::string>());
  ASSERT_FALSE(served.empty());
  EXPECT_EQ(served.back(), "sans-serif");
  for (const std::string& family : served) {
    if (family != "sans-serif" && family != "system-ui")
      EXPECT_TRUE(gtk::font_configuration_has(family)) << family << " was served but does not resolve";
  }
  // Every family of the stylesheet's stack that resolves here is still served, in order.
  std::vector<std::string> expected;
  for (const std::string& family : split("system-ui,-apple-system,BlinkMacSystemFont,Segoe UI,Roboto,Oxygen,Ubuntu,"
                                         "Cantarell,Open Sans,Helvetica Neue,sans-serif"))
    if (family == "sans-serif" ||
        (family == "system-ui" ? gtk::system_face_resolves() : gtk::font_configuration_has(family)))
      expected.push_back(family);
  EXPECT_EQ(served, expected);

  EXPECT_FALSE(report["faces"].empty());
  for (const auto& face : report["faces"]) EXPECT_EQ(split(face.get<std::string>()).front(), "Montserrat");
  ASSERT_FALSE(report["montserrat"].empty()) << "the title's own face was taken out";
  for (const auto& stack : report["montserrat"]) EXPECT_EQ(split(stack.get<std::string>()).front(), "Montserrat");
}

}  // namespace
}  // namespace belvaren
