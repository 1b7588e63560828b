// The page protocol over the fixture asset table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/app_context.hpp"
#include "framework/protocol.hpp"

namespace belvaren {
const AssetTable& test_assets();
}

namespace {

namespace fs = std::filesystem;
using belvaren::AssetEntry;
using belvaren::AssetTable;
using belvaren::CspDigest;
using belvaren::PageResponse;
using belvaren::PerfectIndex;
using belvaren::serve_page;

const fs::path kFixture = fs::path(BELVAREN_TEST_FIXTURES) / "assets";

// Opened as binary so that no line ending is converted. A file that cannot be opened gives an
// empty string, which then shows up as a body mismatch.
std::string fixture(const std::string& rel) {
  std::ifstream in(kFixture / rel, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string body(const PageResponse& r) {
  return std::string(r.body.begin(), r.body.end());
}

// Returns null when the header is absent. The pointer leads into `r`, so the response has to
// outlive it. A repeated header fails the test here, since a page with two policies would be held
// to both.
const std::string* header(const PageResponse& r, std::string_view name) {
  const std::string* found = nullptr;
  for (const auto& [k, v] : r.headers)
    if (k == name) {
      EXPECT_EQ(found, nullptr) << "header repeated: " << name;
      found = &v;
    }
  return found;
}

// Joins the digests of one kind in table order, each with a space in front, so the result can be
// put straight after the last source of a directive. Serves styles as well as scripts.
std::string join_scripts(const std::vector<CspDigest>& ds, CspDigest::Kind kind) {
  std::string out;
  for (const auto& d : ds)
    if (d.kind == kind) out += " " + std::string(d.text);
  return out;
}

// Already in the normal spacing and with both script-src and style-src present, so an answer can
// differ from it by the digests alone.
constexpr std::string_view kPolicy =
    "default-src 'self'; connect-src 'self' http://localhost:3000; script-src 'self' 'unsafe-inline'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:";

// Pairs each request with the fixture file whose bytes it must return, which shows the order of
// the lookups: exact key, then the two fallbacks, then the entry page.
TEST(PageProtocol, ResolvesRequestPathsToAssets) {
  struct Case {
    std::string_view request;
    std::string file;  // fixture file expected as the body
    std::string_view type;
  };
  // Query and fragment are cut off before decoding. "/about?lang=fr" therefore finds about.html,
  // while "/about%3Flang=fr" decodes to a name containing "?" that matches nothing and ends at the
  // entry page.
  const Case cases[] = {
      // Entry page and the empty path.
      {"/", "index.html", "text/html"},
      {"", "index.html", "text/html"},
      {"//", "index.html", "text/html"},
      {"/index.html", "index.html", "text/html"},
      {"index.html", "index.html", "text/html"},
      // ".html" and "/index.html" fallbacks, with and without the trailing slash.
      {"/about", "about.html", "text/html"},
      {"/about/", "about.html", "text/html"},
      {"/about.html", "about.html", "text/html"},
      {"/docs", "docs/index.html", "text/html"},
      {"/docs/", "docs/index.html", "text/html"},
      {"/docs/index", "docs/index.html", "text/html"},
      // Routes of the application fall back to the entry page.
      {"/students/42", "index.html", "text/html"},
      {"/students/42/", "index.html", "text/html"},
      {"/about//", "index.html", "text/html"},  // only one trailing slash is dropped
      {"/%2e%2e/%2e%2e/etc/passwd", "index.html", "text/html"},
      {"/js/missing-00000000.js", "index.html", "text/html"},
      // Exact keys and their content types.
      {"/js/app-AbCd1234.js", "js/app-AbCd1234.js", "text/javascript"},
      {"/js/Beta-Qw3rTy12.mjs", "js/Beta-Qw3rTy12.mjs", "text/javascript"},
      {"/sw.js", "sw.js", "text/javascript"},
      {"/assets/index-Xy12Ab34.css", "assets/index-Xy12Ab34.css", "text/css"},
      {"/favicon.svg", "favicon.svg", "image/svg+xml"},
      {"/favicon.svg/", "favicon.svg", "image/svg+xml"},
      {"/img/dot.png", "img/dot.png", "image/png"},
      {"/data/info.json", "data/info.json", "application/json"},
      {"/blob.bin", "blob.bin", "application/octet-stream"},
      // Percent-encoding, query strings and fragments.
      {"/notes%202024.txt", "notes 2024.txt", "text/plain"},
      {"/notes 2024.txt", "notes 2024.txt", "text/plain"},
      {"/%64ocs/%69ndex.html", "docs/index.html", "text/html"},
      {"/%61bout", "about.html", "text/html"},
      {"/about?lang=fr", "about.html", "text/html"},
      {"/about/?lang=fr#top", "about.html", "text/html"},
      {"/about#section", "about.html", "text/html"},
      {"/js/app-AbCd1234.js?v=2", "js/app-AbCd1234.js", "text/javascript"},
      {"/about%3Flang=fr", "index.html", "text/html"},  // an encoded "?" belongs to the path
  };
  for (const Case& c : cases) {
    const PageResponse r = serve_page(belvaren::test_assets(), c.request, kPolicy);
    // Unknown paths also answer 200, because the entry page is served in their place.
    EXPECT_EQ(r.status, 200) << c.request;
    EXPECT_EQ(r.content_type, c.type) << c.request;
    EXPECT_EQ(body(r), fixture(c.file)) << c.request;
  }
}

// Covers digits that are not hexadecimal, escapes cut short at the end, and an encoded NUL. These
// must answer 400 and not fall back to the entry page, even where the start of the path names a
// real asset.
TEST(PageProtocol, RejectsInvalidEscapesAndNul) {
  for (std::string_view request :
       {"/bad%zzpath", "/bad%2", "/%", "/about%G1", "/nul%00.html", "/%00", "/index.html%"}) {
    const PageResponse r = serve_page(belvaren::test_assets(), request, kPolicy);
    EXPECT_EQ(r.status, 400) << request;
    EXPECT_EQ(r.content_type, "text/plain") << request;
    EXPECT_FALSE(r.body.empty()) << request;
    EXPECT_EQ(header(r, "Content-Security-Policy"), nullptr) << request;
  }
}

TEST(PageProtocol, MissWithoutEntryPageIs404) {
  // With index.html present every path falls back to it; a table without one shows the error.
  const AssetTable& fixture_table = belvaren::test_assets();
  const AssetEntry* favicon = nullptr;
  for (const AssetEntry& e : fixture_table.entries)
    if (e.key == "/favicon.svg") favicon = &e;
  // The table built below points at this entry, so the test cannot go on without it.
  ASSERT_NE(favicon, nullptr);
  const std::uint32_t displacements[1] = {0};
  AssetTable only;
  // The span does not copy: `only` looks at the single entry inside the fixture table.
  only.entries = std::span<const AssetEntry>(favicon, 1);
  // With one entry there is a single slot to land on, so the misses below also show that the
  // stored key is compared with the requested one.
  only.index = PerfectIndex{0, displacements, 1};

  EXPECT_EQ(serve_page(only, "/favicon.svg", kPolicy).status, 200);
  // The last two are near misses: "/favicon" lacks the ending and "/favicon.svg.html" has one too
  // many, and neither may find the icon.
  for (std::string_view request : {"/", "/index.html", "/students", "/favicon", "/favicon.svg.html"}) {
    const PageResponse r = serve_page(only, request, kPolicy);
    EXPECT_EQ(r.status, 404) << request;
    EXPECT_EQ(r.content_type, "text/plain") << request;
    EXPECT_EQ(body(r), "Not found") << request;
    EXPECT_TRUE(r.headers.empty()) << request;
  }
  // A table with no entries and a default index must be answered too, without a lookup going
  // astray.
  EXPECT_EQ(serve_page(AssetTable{}, "/", kPolicy).status, 404);
}

// The expected policies are put together from the table's own digests, so they follow the fixture
// files when those change.
TEST(PageProtocol, PolicyWithDigestsOnHtmlAnswersOnly) {
  const AssetTable& t = belvaren::test_assets();
  const std::string scripts = join_scripts(t.page_digests("/index.html"), CspDigest::Kind::Script);
  // Counts the script digests of all pages together; a different number means the fixture table is
  // not the one this test was written for.
  ASSERT_EQ(t.script_digests.size(), 4u);

  // Entry page (also reached through a route): script digests only.
  const std::string index_policy =
      "default-src 'self'; connect-src 'self' http://localhost:3000; script-src 'self' "
      "'unsafe-inline'" +
      scripts + "; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:";
  // "/students/42" gets the digests of index.html: they belong to the page that is served, not to
  // the path that was asked for.
  for (std::string_view request : {"/", "/index.html", "/students/42"}) {
    const PageResponse r = serve_page(t, request, kPolicy);
    const std::string* csp = header(r, "Content-Security-Policy");
    ASSERT_NE(csp, nullptr) << request;
    EXPECT_EQ(*csp, index_policy) << request;
  }

  // A page with an inline script and an inline style: each digest in its directive.
  const auto docs_digests = t.page_digests("/docs/index.html");
  const std::string docs_policy =
      "default-src 'self'; connect-src 'self' http://localhost:3000; script-src 'self' "
      "'unsafe-inline'" +
      join_scripts(docs_digests, CspDigest::Kind::Script) + "; style-src 'self' 'unsafe-inline'" +
      join_scripts(docs_digests, CspDigest::Kind::Style) + "; img-src 'self' data:; font-src 'self' data:";
  // Asks for the folder address, while the digests above were looked up under the asset's full
  // key; both must lead to the same page.
  const PageResponse docs = serve_page(t, "/docs/", kPolicy);
  ASSERT_NE(header(docs, "Content-Security-Policy"), nullptr);
  EXPECT_EQ(*header(docs, "Content-Security-Policy"), docs_policy);
  // One style digest: a space, two quotes, the seven characters of "sha256-" and 44 of base64 make
  // 1 + 2 + 7 + 44 = 54.
  EXPECT_EQ(join_scripts(docs_digests, CspDigest::Kind::Style).size(), 54u);

  // Other files carry no policy.
  for (std::string_view request :
       {"/js/app-AbCd1234.js", "/sw.js", "/assets/index-Xy12Ab34.css", "/favicon.svg", "/data/info.json"})
    EXPECT_TRUE(serve_page(t, request, kPolicy).headers.empty()) << request;
}

// Serves the same entry page under different policies, so that the policy's form is the one thing
// that varies.
TEST(PageProtocol, PolicyShapes) {
  const AssetTable& t = belvaren::test_assets();
  const std::string scripts = join_scripts(t.page_digests("/index.html"), CspDigest::Kind::Script);
  struct Case {
    std::string_view policy;
    std::string expected;  // empty: no header
  };
  // In the second case default-src stays as it was and the new script-src goes to the end with a
  // copy of its sources. Adding the digests to default-src would change the rule for other kinds
  // of content too.
  const Case cases[] = {
      // Irregular spacing is normalised to single spaces and "; ".
      {"default-src  'self' ;script-src 'self';", "default-src 'self'; script-src 'self'" + scripts},
      // Without script-src, scripts fall under default-src: the new directive keeps its sources.
      {"default-src 'self' data:; img-src https:",
       "default-src 'self' data:; img-src https:; script-src 'self' data:" + scripts},
      // Directive names are case-insensitive.
      {"SCRIPT-SRC 'self'", "SCRIPT-SRC 'self'" + scripts},
      // Nothing restricts scripts: the digests change nothing.
      {"img-src https:", "img-src https:"},
      {"", ""},
  };
  for (const Case& c : cases) {
    const PageResponse r = serve_page(t, "/", c.policy);
    const std::string* csp = header(r, "Content-Security-Policy");
    // An empty policy must give no header at all, not a header with an empty value.
    if (c.expected.empty()) {
      EXPECT_EQ(csp, nullptr) << c.policy;
    } else {
      ASSERT_NE(csp, nullptr) << c.policy;
      EXPECT_EQ(*csp, c.expected) << c.policy;
    }
  }
}

// Uses the policy the application ships and not a sample. It relies on that policy containing the
// directive text below word for word.
TEST(PageProtocol, ApplicationPolicyGetsTheDigestsInScriptSrc) {
  const AssetTable& t = belvaren::test_assets();
  const std::string policy = belvaren::content_security_policy();
  const PageResponse r = serve_page(t, "/", policy);
  const std::string* csp = header(r, "Content-Security-Policy");
  ASSERT_NE(csp, nullptr);
  const std::string scripts = join_scripts(t.page_digests("/index.html"), CspDigest::Kind::Script);
  std::string expected = policy;
  const std::string directive = "script-src 'self' 'unsafe-inline'";
  // The digests belong directly behind the last source of script-src, before the ";" that ends it;
  // the rest of the policy must come through unchanged.
  expected.insert(expected.find(directive) + directive.size(), scripts);
  EXPECT_EQ(*csp, expected);
}

}  // namespace
