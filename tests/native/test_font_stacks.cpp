// Font stacks trimmed to the families a machine has, as the window serves its stylesheets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/font_stacks.hpp"

namespace belvaren {
namespace {

// A machine with two of the families the stylesheets name.
bool installed(std::string_view family) {
  static const std::set<std::string, std::less<>> have{"Cantarell", "DejaVu Sans"};
  return have.contains(family);
}

TEST(FontStacks, KeepsOnlyFamiliesThatResolveAndEveryKeyword) {
  struct Case {
    const char* css;
    const char* served;
  };
  for (const auto& c : std::vector<Case>{
           // The window's own stack, minified: only the installed family and the generic one stay.
           {"body{margin:0;font-family:system-ui,-apple-system,BlinkMacSystemFont,Segoe UI,Roboto,Oxygen,Ubuntu,"
            "Cantarell,Open Sans,Helvetica Neue,sans-serif}",
            "body{margin:0;font-family:Cantarell,sans-serif}"},
           // Generic families and keywords are never asked about.
           {"q{font-family:serif,monospace,ui-monospace,-webkit-body,Roboto,inherit}",
            "q{font-family:serif,monospace,ui-monospace,-webkit-body,inherit}"},
           // Quoted names, spaces around the colon and the commas, !important.
           {"p {\n  font-family : 'Segoe UI' , \"DejaVu Sans\", serif !important;\n}",
            "p {\n  font-family :\"DejaVu Sans\",serif!important;\n}"},
           // The stylesheet framework's stacks in custom properties; other --font-* values stay.
           {":root{--font-sans:-apple-system, \"DejaVu Sans\", sans-serif, \"Noto Color Emoji\";--font-weight-bold:700;"
            "--font-display:Roboto}",
            ":root{--font-sans:\"DejaVu Sans\",sans-serif;--font-weight-bold:700;--font-display:Roboto}"},
           // A value with a function is left to the engine.
           {"html{font-family:var(--default-font-family,Roboto,sans-serif)}",
            "html{font-family:var(--default-font-family,Roboto,sans-serif)}"},
           // Nothing would be left: the declaration stays whole.
           {"a{font-family:Roboto,Oxygen}", "a{font-family:Roboto,Oxygen}"},
           // The name inside an escaped class selector is not a declaration.
           {".\\[font-family\\:Roboto\\,sans-serif\\]{font-family:Roboto,sans-serif}",
            ".\\[font-family\\:Roboto\\,sans-serif\\]{font-family:sans-serif}"},
           // @font-face declares a family; it never looks one up.
           {"@font-face{font-family:Roboto;src:url(/r.woff2)}b{font-family:Roboto,serif}",
            "@font-face{font-family:Roboto;src:url(/r.woff2)}b{font-family:serif}"},
           // Text that only looks like the property, and names this reader does not take apart.
           {"i{content:\"x;font-family:Roboto\"}u{font-family:Ro\\62 oto,serif}",
            "i{content:\"x;font-family:Roboto\"}u{font-family:Ro\\62 oto,serif}"},
           // A stylesheet cut short keeps what it has.
           {"s{font-family:Roboto,sans-serif", "s{font-family:sans-serif"},
       }) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(trim_font_stacks(c.css, installed), c.served);
  }
}

TEST(FontStacks, FindsTheFamiliesThePageDefines) {
  EXPECT_EQ(font_face_families("@font-face{font-family:Montserrat;font-weight:600;src:url(/m.woff2)}"
                               "@font-face { font-family: \"Montserrat\"; font-weight: 700 }"
                               "body{font-family:Roboto,sans-serif}"),
            (std::vector<std::string>{"Montserrat", "Montserrat"}));
}

}  // namespace
}  // namespace belvaren
