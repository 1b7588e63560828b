// The two official templates rendered with the designer's sample report
// cards, through the real commands and web engine (needs a display).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <functional>
#include <regex>

#include "commands/bulletin.hpp"
#include "lib/base64.hpp"
#include "framework/gtk/typesetter.hpp"
#include "support/bulletin_support.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::gtk_ready;
using test::off_main;

// A file that cannot be opened reads as an empty string, which Json::parse then rejects. Binary
// mode keeps the bytes as they are, accents included.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// generate_bulletin_pdf answers with a JSON array holding one number per byte, while
// preview_bulletin_pdf answers with a base64 string, so only the former goes through here.
Bytes bytes_of(const Json& array) {
  Bytes out;
  for (const auto& v : array) out.push_back(v.get<std::uint8_t>());
  return out;
}

std::string sample(const std::string& name) {
  return read_file(std::filesystem::path(BELVAREN_TEST_FIXTURES) / "bulletin" / (name + ".json"));
}

class BulletinSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, so the typesetter is
    // registered only when GTK is ready.
    if (!gtk_ready()) GTEST_SKIP() << "no display";
    app.set_resource_dir(BELVAREN_SOURCE_DIR);  // its templates/ folder is the shipped one
    register_typesetter(app);
  }
  test::Outcome run(const std::string& command, const std::string& name, const std::string& data) {
    // The lambda captures by reference and its result is what run returns, so the arguments
    // outlive the call.
    return off_main([&] {
      return test::call(app, command, Json{{"templateName", name}, {"jsonData", data}});
    });
  }
  // Renders with generate_bulletin_pdf; returns the PDF's path.
  std::filesystem::path render(const std::string& name, const std::string& data, const std::string& file) {
    auto out = run("generate_bulletin_pdf", name, data);
    // EXPECT rather than ASSERT, as ASSERT needs a void function. The failure is recorded here and
    // the empty path makes callers stop at their own ASSERT_FALSE.
    EXPECT_TRUE(out.ok) << out.error();
    if (!out.ok) return {};
    Bytes pdf = bytes_of(out.value);
    auto path = scratch.path() / file;
    // The stream is a temporary, closed at the end of this statement, so the PDF is complete on
    // disk before a caller opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    return path;
  }
  static int pages(const std::filesystem::path& pdf) { return test::pdf_pages(pdf); }
  static std::string text(const std::filesystem::path& pdf) { return test::pdf_text(pdf); }
  // The fixture is built anew for each test, so a test may change the resource folder or reuse a
  // file name without affecting another.
  test::TestApp app;
  test::TempDir scratch;
};

TEST_F(BulletinSamples, SecondaryReportCardShowsTheComputedTotals) {
  auto pdf = render("bulletin-secondaire", sample("secondaire"), "secondaire.pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pages(pdf), 1);
  std::string t = text(pdf);
  // The figures hang together: 1007 + 1028 = 2035 out of 2 x 1360 = 2720, which gives 74,8 %; the
  // semesters give 1007/1360 = 74,0 % and 1028/1360 = 75,6 %. Each string is sought anywhere in
  // the text, so neither order nor position is checked.
  for (const char* expected : {"MWAMBA NGALULA Grâce", "LYCÉE TUMAINI", "HAUT-KATANGA", "FRANÇAIS", "MATHÉMATIQUES", "ANNÉE SCOLAIRE 2025-2026",
                               // totals: periods, semesters, general; maxima; percentages
                               "242", "1007", "1028", "2035", "1360", "2720", "74,8", "74,0", "75,6", "3e/38",
                               "Fait à Lubumbashi, le 14/12/2025", "KABONGO MUTOMBO Jean-Pierre"})
    EXPECT_NE(t.find(expected), std::string::npos) << expected << "\n" << t;
}

TEST_F(BulletinSamples, PrimaryReportCardShowsTheComputedTotals) {
  auto pdf = render("bulletin-primaire", sample("primaire"), "primaire.pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_EQ(pages(pdf), 1);
  std::string t = text(pdf);
  // The terms add up, 582 + 585 + 616 = 1783, and 1783 of 2340 is 76,2 %. The first term is 582 of
  // 780, or 74,6 %.
  for (const char* expected : {"MBUYI KALALA Esther", "ÉCOLE PRIMAIRE LA CONFIANCE", "DOMAINE DES LANGUES",
                               "LECT.-ÉCRITURE", "RÉDACTION / NARRATION", "DÉVELOPPEMENT PERSONNEL",
                               "582", "585", "616", "1783", "2340", "76,2", "74,6", "4e/38", "DEGRÉ : TERMINAL"})
    EXPECT_NE(t.find(expected), std::string::npos) << expected << "\n" << t;
  // A doubled label would still pass the search above, since "DEGRÉ : DEGRÉ : TERMINAL" contains
  // "DEGRÉ : TERMINAL".
  EXPECT_EQ(t.find("DEGRÉ : DEGRÉ"), std::string::npos) << t;
}

// Lines of the marks table that give a MAXIMA row (not the general maxima).
int maxima_rows(const std::string& text) {
  // A digit must follow the word directly, so a row with more words before its figures is left
  // out. The match stops at that first digit and leaves the next line break unread, so adjacent
  // rows are all counted.
  static const std::regex row("(^|\n)\\s*MAXIMA\\s+\\d");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), row), std::sregex_iterator()));
}

TEST_F(BulletinSamples, BothCardsFollowTheOfficialConventions) {
  struct Case {
    const char* name;
    int maxima;  // one per category or domain, as their maxima never change inside one
  };
  for (const Case& c : {Case{"secondaire", 4}, Case{"primaire", 5}}) {
    SCOPED_TRACE(c.name);
    auto pdf = render(std::string("bulletin-") + c.name, sample(c.name), std::string(c.name) + "-rules.pdf");
    ASSERT_FALSE(pdf.empty());
    const std::string t = text(pdf);
    EXPECT_EQ(maxima_rows(t), c.maxima) << t;
    // The decision's marker is not a subject's footnote call.
    EXPECT_NE(t.find("(*) Biffer la mention inutile"), std::string::npos) << t;
    EXPECT_EQ(t.find("(1) Biffer"), std::string::npos) << t;
    // Only the program's faces reach the PDF.
    const auto fonts = test::pdf_fonts(pdf);
    // Without this check an empty font list would pass the loop below unnoticed.
    EXPECT_FALSE(fonts.empty());
    for (const auto& font : fonts)
      EXPECT_TRUE(std::regex_search(font, std::regex("^(LibertinusSerif|LMRoman|LatinModern|DejaVuSansMono)")))
          << font;
  }
}

TEST_F(BulletinSamples, PrimaryTermTotalsAreShownAsGivenAndComputedOnlyWhenAbsent) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      // EXPRESSION ORALE's first term given as 29 of 40 (its marks add up to 23 of 30).
      {"given", [](Json& d) {
         // The given 29 replaces the sum of 23, so the first term goes from 582 to 588 and the
         // year from 1783 to 1789. The maximum rises from 30 to 40 in each of three terms: 780
         // becomes 790 and 2340 becomes 2370.
         Json& s = d["domains"][0]["subGroups"][0]["subjects"][0];
         s["t1"]["trimObt"] = 29;
         s["maxTrim"] = 40;
       },
       {"588", "790", "1789", "2370"}},
      {"absent", [](Json& d) {
         for (auto& domain : d["domains"]) {
           auto strip = [](Json& subjects) {
             for (auto& s : subjects) {
               s.erase("maxTrim");
               // Erasing an absent key does nothing, but s[t] would insert a null for an absent
               // term and erase throws on null, so each subject needs all three terms.
               for (const char* t : {"t1", "t2", "t3"}) s[t].erase("trimObt");
             }
           };
           for (auto& group : domain["subGroups"]) strip(group["subjects"]);
           // The check matters because operator[] would add a null directSubjects to a domain that
           // has none.
           if (domain.contains("directSubjects")) strip(domain["directSubjects"]);
         }
       },
       {"582", "780", "1783", "2340"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Json data = Json::parse(sample("primaire"));
    c.edit(data);
    auto pdf = render("bulletin-primaire", data.dump(), std::string("primaire-") + c.what + ".pdf");
    ASSERT_FALSE(pdf.empty());
    const std::string t = text(pdf);
    for (const auto& e : c.expected) EXPECT_NE(t.find(e), std::string::npos) << e << "\n" << t;
  }
}

TEST_F(BulletinSamples, TemplatesTolerateMissingOptionalData) {
  Json secondary = Json::parse(sample("secondaire"));
  // A value that is no colour and a missing one are both covered; the total 2035 must come out
  // unchanged.
  secondary["primaryColor"] = "pas une couleur";
  secondary.erase("accentColor");
  auto s = render("bulletin-secondaire", secondary.dump(), "secondaire-plain.pdf");
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(pages(s), 1);
  EXPECT_NE(text(s).find("2035"), std::string::npos);

  Json primary = Json::parse(sample("primaire"));
  primary.erase("primaryColor");
  primary.erase("accentColor");
  for (auto& domain : primary["domains"]) {
    domain.erase("directSubjects");
    for (auto& group : domain["subGroups"])
      for (auto& subject : group["subjects"]) subject.erase("footnote");
  }
  auto p = render("bulletin-primaire", primary.dump(), "primaire-plain.pdf");
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(pages(p), 1);
  std::string t = text(p);
  // This name belongs to the direct subjects erased above, so its absence shows that they left the
  // page and not just the sum.
  EXPECT_EQ(t.find("LECT.-ÉCRITURE"), std::string::npos);
  // 1783 less the two direct subjects (22+22+24 and 20+20+22).
  EXPECT_NE(t.find("1653"), std::string::npos) << t;
}

TEST_F(BulletinSamples, PreviewAndGenerateAnswerTheSamePdf) {
  // Trailing whitespace is valid JSON, so the card is unchanged while the string differs from the
  // other tests' data. Both commands must get this same string.
  const std::string data = sample("secondaire") + " ";  // a key of its own
  auto preview = run("preview_bulletin_pdf", "bulletin-secondaire", data);
  ASSERT_TRUE(preview.ok) << preview.error();
  auto generate = run("generate_bulletin_pdf", "bulletin-secondaire", data);
  ASSERT_TRUE(generate.ok) << generate.error();
  Bytes bytes = bytes_of(generate.value);
  const std::string b64 = preview.value.get<std::string>();
  // Base64 writes 4 characters for every 3 bytes begun, so 10 bytes give 4 x 4 = 16. Line breaks
  // or missing padding would change the length.
  EXPECT_EQ(b64.size(), 4 * ((bytes.size() + 2) / 3));
  EXPECT_EQ(b64, base64_encode(bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "%PDF-");
}

TEST_F(BulletinSamples, AFailedCompilationIsNotCached) {
  test::TempDir resources;
  // Replaces the folder set in SetUp, so that the test can write its own template.
  app.set_resource_dir(resources.path());
  std::filesystem::create_directories(resources.path() / "templates");
  const auto file = resources.path() / "templates" / "broken.html";
  std::ofstream(file) << "<!DOCTYPE html><body><script>let total = ;</script></body>";
  auto failed = run("preview_bulletin_pdf", "broken", "{}");
  ASSERT_FALSE(failed.ok);
  // rfind from position 0 tests the prefix only; the rest of the message is the engine's own
  // wording.
  EXPECT_EQ(failed.error().rfind("Template compilation errors:\nError: SyntaxError: ", 0), 0u) << failed.error();
  // The template name and the data stay the same and only the file's content changes, so a failure
  // remembered under them would come back in the second call.
  std::ofstream(file) << "<!DOCTYPE html><body><p>fixed</p></body>";
  auto fixed = run("preview_bulletin_pdf", "broken", "{}");
  EXPECT_TRUE(fixed.ok) << fixed.error();
}

}  // namespace
}  // namespace belvaren
