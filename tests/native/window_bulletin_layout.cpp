// How the official templates lay real cards out: long cards continue on
// further pages with nothing lost, the flag keeps its colours whatever the
// design, compilations run side by side, and the command-line tool compiles
// the same pages in any locale (needs a display).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "commands/bulletin.hpp"
#include "framework/gtk/typesetter.hpp"
#include "support/bulletin_support.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::gtk_ready;
using test::off_main;

Json sample(const std::string& name) {
  std::ifstream in(std::filesystem::path(BELVAREN_TEST_FIXTURES) / "bulletin" / (name + ".json"), std::ios::binary);
  return Json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string numbered(const std::string& prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return prefix + buf;
}

// A card and its subject names in the order the sheet lists them.
struct Card {
  Json data;
  std::vector<std::string> names;
};

// The sample's four categories (each with its own maxima), given `count`
// subjects in turn.
Card secondary_card(int count) {
  Card card{sample("secondaire"), {}};
  Json& categories = card.data["categories"];
  std::vector<Json> models;
  for (auto& c : categories) {
    models.push_back(c["subjects"][0]);
    c["subjects"] = Json::array();
  }
  for (int i = 0; i < count; ++i) categories[i % categories.size()]["subjects"].push_back(models[i % models.size()]);
  int n = 0;
  for (auto& c : categories)
    for (auto& s : c["subjects"]) card.names.push_back(s["name"] = numbered("BRANCHE S", ++n));
  return card;
}

// The sample's five domains, each with `rows` subjects in two sub-groups;
// the first domain also has two subjects of its own.
Card primary_card(int rows) {
  Card card{sample("primaire"), {}};
  const Json model = card.data["domains"][0]["subGroups"][0]["subjects"][0];
  int n = 0;
  auto subjects = [&](int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
      Json s = model;
      card.names.push_back(s["name"] = numbered("BRANCHE P", ++n));
      list.push_back(std::move(s));
    }
    return list;
  };
  int d = 0;
  for (auto& domain : card.data["domains"]) {
    ++d;
    domain["subGroups"] = Json::array({Json{{"name", numbered("GROUPE A", d)}, {"subjects", subjects((rows + 1) / 2)}},
                                       Json{{"name", numbered("GROUPE B", d)}, {"subjects", subjects(rows / 2)}}});
    if (d == 1) domain["directSubjects"] = subjects(2);
    else domain.erase("directSubjects");
  }
  return card;
}

class BulletinLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_ready()) GTEST_SKIP() << "no display";
    app.set_resource_dir(BELVAREN_SOURCE_DIR);
    register_typesetter(app);
  }
  // Renders with generate_bulletin_pdf into a file; empty path on failure.
  std::filesystem::path render(const std::string& name, const Json& data, const std::string& file) {
    auto out = off_main([&] {
      return test::call(app, "generate_bulletin_pdf", Json{{"templateName", name}, {"jsonData", data.dump()}});
    });
    EXPECT_TRUE(out.ok) << out.error();
    if (!out.ok) return {};
    return save(out.value, file);
  }
  std::filesystem::path save(const Json& bytes, const std::string& file) {
    Bytes pdf;
    for (const auto& v : bytes) pdf.push_back(v.get<std::uint8_t>());
    auto path = scratch.path() / file;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    return path;
  }
  test::TestApp app;
  test::TempDir scratch;
};

// Every subject, then the decision, the signatures and the notes, in this
// order; the pupil and the table's header on every page; the closing blocks
// on the page of the last subjects.
void expect_whole_card(const std::filesystem::path& pdf, const Card& card, const std::string& pupil) {
  const std::string text = test::pdf_text(pdf);
  std::size_t at = 0;
  std::vector<std::string> sequence = card.names;
  for (const char* closing : {"L'élève passe dans la classe supérieure", "Signature de l'élève",
                              "Le Chef d'Établissement", "Note importante"})
    sequence.push_back(closing);
  for (const auto& item : sequence) {
    std::size_t found = text.find(item, at);
    ASSERT_NE(found, std::string::npos) << item << " missing or out of order in\n" << text;
    at = found + item.size();
  }
  const int pages = test::pdf_pages(pdf);
  ASSERT_GE(pages, 1);
  for (int p = 1; p <= pages; ++p) {
    const std::string page = test::pdf_page_text(pdf, p);
    EXPECT_NE(page.find(pupil), std::string::npos) << "page " << p << " lacks the pupil\n" << page;
    EXPECT_NE(page.find("BRANCHES"), std::string::npos) << "page " << p << " lacks the table header\n" << page;
  }
  const std::string last = test::pdf_page_text(pdf, pages);
  for (const auto& item : {card.names.back(), std::string("Signature de l'élève"), std::string("Note importante")})
    EXPECT_NE(last.find(item), std::string::npos) << item << " is not on the last page\n" << last;
}

TEST_F(BulletinLayout, LongCardsContinueOnFurtherPagesWithNothingLost) {
  struct Case {
    const char* templ;
    int size;
  };
  for (const Case& c : {Case{"bulletin-secondaire", 15}, Case{"bulletin-secondaire", 20},
                        Case{"bulletin-secondaire", 25}, Case{"bulletin-primaire", 10},
                        Case{"bulletin-primaire", 14}, Case{"bulletin-primaire", 18}}) {
    SCOPED_TRACE(std::string(c.templ) + " " + std::to_string(c.size));
    const bool secondary = std::string(c.templ) == "bulletin-secondaire";
    Card card = secondary ? secondary_card(c.size) : primary_card(c.size);
    auto pdf = render(c.templ, card.data, std::string(c.templ) + "-" + std::to_string(c.size) + ".pdf");
    ASSERT_FALSE(pdf.empty());
    expect_whole_card(pdf, card, secondary ? "MWAMBA NGALULA Grâce" : "MBUYI KALALA Esther");
  }
}

TEST_F(BulletinLayout, TheSampleCardsStayOnOnePage) {
  for (const char* name : {"secondaire", "primaire"}) {
    auto pdf = render(std::string("bulletin-") + name, sample(name), std::string(name) + ".pdf");
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(test::pdf_pages(pdf), 1) << name;
  }
}

TEST_F(BulletinLayout, ARowTallerThanAPageIsReportedNotCut) {
  Json data = sample("secondaire");
  std::string name;
  for (int i = 0; i < 3000; ++i) name += "LONGUE ";
  data["categories"][0]["subjects"][0]["name"] = name;
  auto out = off_main([&] {
    return test::call(app, "preview_bulletin_pdf",
                      Json{{"templateName", "bulletin-secondaire"}, {"jsonData", data.dump()}});
  });
  ASSERT_FALSE(out.ok);
  EXPECT_EQ(out.error(), "Template compilation errors:\nError: the report card cannot be laid out: "
                         "a row of the marks table does not fit on a page");
}

// The flag sits at the sheet's top left: 9 mm in, under the 2.2 mm band and
// 8 mm of margin, 19 mm wide.
constexpr double kFlagLeft = 9.5, kFlagRight = 27.5, kFlagTop = 10.5, kFlagBottom = 30;

bool near(const std::array<int, 3>& px, int r, int g, int b, int tolerance) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

TEST_F(BulletinLayout, TheFlagKeepsItsColoursWhateverTheDesign) {
  Json green = sample("secondaire");  // the default design: #007a33 / #ce1126
  Json purple = green;
  purple["primaryColor"] = "#7c3aed";
  purple["accentColor"] = "#f472b6";
  auto a = render("bulletin-secondaire", green, "green.pdf");
  auto b = render("bulletin-secondaire", purple, "purple.pdf");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  const double dpi = 100;
  test::Raster ga = test::render_page(a, 1, dpi), pb = test::render_page(b, 1, dpi);
  ASSERT_GT(ga.width, 0);
  ASSERT_EQ(ga.width, pb.width);

  // The designs reach the page: the top band is in each primary colour.
  EXPECT_TRUE(near(ga.at_mm(105, 1), 0x00, 0x7a, 0x33, 24));
  EXPECT_TRUE(near(pb.at_mm(105, 1), 0x7c, 0x3a, 0xed, 24));

  int sky = 0, design = 0, differ = 0, total = 0;
  for (double y = kFlagTop; y < kFlagBottom; y += 0.25) {
    for (double x = kFlagLeft; x < kFlagRight; x += 0.25) {
      auto p = ga.at_mm(x, y), q = pb.at_mm(x, y);
      ++total;
      if (near(p, 0x00, 0x7f, 0xff, 30)) ++sky;
      if (near(p, 0x00, 0x7a, 0x33, 30) || near(q, 0x7c, 0x3a, 0xed, 30) || near(q, 0xf4, 0x72, 0xb6, 30)) ++design;
      if (std::abs(p[0] - q[0]) > 8 || std::abs(p[1] - q[1]) > 8 || std::abs(p[2] - q[2]) > 8) ++differ;
    }
  }
  EXPECT_GT(sky, total / 4) << "the flag's sky blue is missing";
  EXPECT_EQ(design, 0) << "design colours inside the flag";
  EXPECT_EQ(differ, 0) << "the flag changed with the design";
}

TEST_F(BulletinLayout, SixteenCompilationsAtOnceEachKeepTheirOwnData) {
  constexpr int kCalls = 16;
  std::vector<test::Settlement> settlements(kCalls);
  std::vector<test::Outcome> outcomes;
  off_main([&] {
    for (int i = 0; i < kCalls; ++i) {
      Json data = sample(i % 2 ? "primaire" : "secondaire");
      data["student"]["lastName"] = numbered("FAMILLE", i);
      Invocation inv{"generate_bulletin_pdf",
                     Json{{"templateName", i % 2 ? "bulletin-primaire" : "bulletin-secondaire"}, {"jsonData", data.dump()}},
                     settlements[i].responder(), "main"};
      dispatch_command(app, std::move(inv));
    }
    for (auto& s : settlements) outcomes.push_back(s.wait(std::chrono::seconds(300)));
    return 0;
  });
  for (int i = 0; i < kCalls; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(outcomes[i].ok) << outcomes[i].error();
    const std::string text = test::pdf_text(save(outcomes[i].value, numbered("card", i) + ".pdf"));
    for (int j = 0; j < kCalls; ++j)
      EXPECT_EQ(text.find(numbered("FAMILLE", j)) != std::string::npos, i == j) << numbered("FAMILLE", j);
  }
}

// The window asks for warm views once it has painted; the preparation ends
// (also when views exist already) and the next card is its own.
TEST_F(BulletinLayout, PreparationEndsAndTheNextCardKeepsItsData) {
  for (int round = 0; round < 2; ++round) {
    bool prepared = false, late = false;
    prepare_typesetter([&prepared] { prepared = true; });
    guint limit = g_timeout_add_seconds(60, [](gpointer l) -> gboolean { *static_cast<bool*>(l) = true; return G_SOURCE_REMOVE; }, &late);
    while (!prepared && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(limit);
    ASSERT_TRUE(prepared) << "round " << round;
  }
  Json data = sample("secondaire");
  data["student"]["lastName"] = "APRESPREPARATION";
  auto pdf = render("bulletin-secondaire", data, "prepared.pdf");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(test::pdf_text(pdf).find("APRESPREPARATION"), std::string::npos);
}

// The tool beside the build compiles with the templates copied beside it,
// and the engine's file printer is found in French as in English.
TEST_F(BulletinLayout, TheInvokeToolGivesTheSamePagesInEveryLocale) {
  const Json args{{"templateName", "bulletin-secondaire"}, {"jsonData", sample("secondaire").dump()}};
  const auto args_file = scratch.path() / "args.json";
  std::ofstream(args_file) << args.dump();
  std::vector<std::string> texts;
  for (const char* locale : {"fr_FR.UTF-8", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    const auto out = scratch.path() / (std::string(locale) + ".json");
    const std::string cmd = "cd '" + scratch.path().string() + "' && env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG=" +
                            locale + " XDG_DATA_HOME='" + scratch.path().string() + "/data' '" + BELVAREN_INVOKE_TOOL +
                            "' generate_bulletin_pdf \"$(cat '" + args_file.string() + "')\" > '" + out.string() +
                            "' 2> '" + out.string() + ".err'; echo $?";
    ASSERT_EQ(test::shell(cmd), "0\n") << test::shell("cat '" + out.string() + ".err'");
    std::ifstream in(out);
    Json bytes = Json::parse(in, nullptr, false);
    ASSERT_TRUE(bytes.is_array());
    texts.push_back(test::pdf_text(save(bytes, std::string(locale) + ".pdf")));
    EXPECT_NE(texts.back().find("MWAMBA NGALULA Grâce"), std::string::npos) << texts.back();
  }
  EXPECT_EQ(texts[0], texts[1]);
}

}  // namespace
}  // namespace belvaren
