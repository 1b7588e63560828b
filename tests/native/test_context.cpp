// What the application context decides for the program, and its conversions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "config/app_context.hpp"
#include "framework/json.hpp"
#include "framework/paths.hpp"
#include "framework/protocol.hpp"

namespace belvaren {
// Declared ahead of the unnamed namespace, so the name has external linkage and can bind to a
// definition in another source file.
const AssetTable& test_assets();
namespace {

// Paths are taken from the source root, so the result does not depend on the directory the tests
// are started in.
std::string read_source(const char* rel) {
  std::ifstream in(std::filesystem::path(BELVAREN_SOURCE_DIR) / rel, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // variable that was not set leaves old_ empty.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // An unset variable is removed again and not set to empty text, since programs can tell the
    // two apart.
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, at the end of its own scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppContext, TheVersionShownIsTheOneTheProjectAndTheInterfaceDeclare) {
  auto ctx = build_app_context(AssetTable{});
  const Json package = Json::parse(read_source("package.json"));
  EXPECT_EQ(ctx.config.version, package.at("version").get<std::string>());
  const std::string cmake = read_source("CMakeLists.txt");
  std::smatch m;
  // [^)]* keeps the match inside the parentheses of project(), even across lines, so a VERSION in
  // another command is not picked up. For "project(x VERSION 1.2.3" the captured group is 1.2.3.
  ASSERT_TRUE(std::regex_search(cmake, m, std::regex(R"(project\([^)]*VERSION\s+([0-9.]+))")));
  EXPECT_EQ(ctx.config.version, m[1].str());
  // The parsed form the modules answer with agrees with the text.
  const auto& v = ctx.package.version;
  EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch),
            ctx.config.version);
  EXPECT_EQ(ctx.package.name, ctx.config.product_name);
}

TEST(AppContext, TheDataFolderIsNamedByTheIdentifierSoStoredDataIsFoundAgain) {
  auto ctx = build_app_context(AssetTable{});
  // Pins the base folder, so the expected path does not depend on the home directory of whoever
  // runs the test.
  ScopedEnv data_home("XDG_DATA_HOME", "/tmp/belvaren-data-home");
  auto dir = paths::app_data_dir(ctx.config.identifier);
  ASSERT_TRUE(dir.ok()) << dir.error();
  // Users' caches already live here: another name would leave them behind.
  EXPECT_EQ(*dir, std::filesystem::path("/tmp/belvaren-data-home/com.belvaren.school-desktop"));
}

TEST(AppContext, TheOneWindowOpensOnTheEntryPageWithinItsOwnBounds) {
  auto ctx = build_app_context(AssetTable{});
  // Fatal, because windows[0] is read next.
  ASSERT_EQ(ctx.config.app.windows.size(), 1u);
  const WindowConfig& w = ctx.config.app.windows[0];
  // The bridge answers window `main` only, and automation looks the program up by its title's name.
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, ctx.config.product_name);
  // The context was built with an empty asset table, so the page is looked up in the test assets
  // instead. The window's url has no leading slash, hence the one added here.
  const PageResponse page = serve_page(test_assets(), "/" + w.url, ctx.config.app.security.csp);
  EXPECT_EQ(page.status, 200);
  // rfind at position 0 is a prefix test, so a charset after the type is accepted.
  EXPECT_EQ(page.content_type.rfind("text/html", 0), 0u) << page.content_type;
  // It opens no smaller than it may be made, and the user can use it as a window.
  ASSERT_TRUE(w.min_width && w.min_height);
  EXPECT_GE(w.width, *w.min_width);
  EXPECT_GE(w.height, *w.min_height);
  // A missing maximum falls back to the size itself, which makes the check pass: no limit is a
  // valid setting.
  EXPECT_GE(w.max_width.value_or(w.width), w.width);
  EXPECT_GE(w.max_height.value_or(w.height), w.height);
  EXPECT_TRUE(w.resizable && w.closable && w.decorations && w.visible && w.focus);
  EXPECT_FALSE(w.fullscreen || w.always_on_top || w.transparent);
  // The window icon is drawn only from a whole RGBA image.
  const Icon& icon = ctx.default_window_icon;
  EXPECT_GT(icon.width, 0u);
  // Four bytes per pixel: a 32 by 32 icon needs 4096. The width is widened first so that the
  // product is computed as size_t.
  EXPECT_EQ(icon.rgba.size(), std::size_t{icon.width} * icon.height * 4);
  EXPECT_TRUE(ctx.authority);
}

TEST(AppContext, ContentSecurityPolicyDirectivesInOrder) {
  std::string csp = content_security_policy();
  EXPECT_EQ(csp, build_app_context(AssetTable{}).config.app.security.csp);
  std::vector<std::string> directives;
  std::size_t start = 0;
  while (true) {
    auto end = csp.find("; ", start);
    // On the last directive end is npos, and substr cuts the oversized count to what is left. For
    // "a; b" the first pass takes "a" and moves start to 3, the second takes "b" and stops.
    directives.push_back(csp.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // Fatal, because the checks below index up to 7.
  ASSERT_EQ(directives.size(), 8u) << csp;
  EXPECT_EQ(directives[0], "default-src 'self'");
  EXPECT_EQ(directives[1].rfind("connect-src 'self' http://localhost:3000 ws://localhost:3000 https://", 0), 0u);
  EXPECT_NE(directives[1].find(" wss://"), std::string::npos);
  EXPECT_EQ(directives[2], "script-src 'self' 'unsafe-inline'");
  EXPECT_EQ(directives[3], "style-src 'self' 'unsafe-inline'");
  EXPECT_EQ(directives[4].rfind("img-src 'self' data: blob: https: ", 0), 0u);
  EXPECT_EQ(directives[5].rfind("media-src 'self' blob: https: ", 0), 0u);
  // The report-card preview's PDF frame is an object URL.
  EXPECT_EQ(directives[6], "frame-src 'self' blob:");
  EXPECT_EQ(directives[7], "font-src 'self' data:");
  EXPECT_EQ(csp.back(), ':');  // no trailing semicolon
}

TEST(Conversions, UrlParsing) {
  auto ok = parse_absolute_url("http://localhost:1422/");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok->host, "localhost");
  EXPECT_EQ(ok->port, 1422);
  // In order: empty text, no scheme, a relative path, a scheme starting with a digit, no host, a
  // port above 65535 and a space in the host.
  for (const char* bad : {"", ":1422/", "/relative", "1http://x/", "http://", "http://host:99999/", "http://ho st/"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_absolute_url(bad).ok());
  }
}

TEST(Conversions, SemverParsing) {
  auto v = parse_semver("1.22.3-beta.1+build.5");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 22u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_EQ(v->pre, "beta.1");
  EXPECT_EQ(v->build, "build.5");
  // Besides missing or non-numeric parts, this covers a leading zero ("01.2.3") and a hyphen with
  // no pre-release text after it ("1.2.3-").
  for (const char* bad : {"", "1", "1.2", "01.2.3", "1.2.x", "1.2.3-", "a.b.c", "1..3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_semver(bad).ok());
  }
}

}  // namespace
}  // namespace belvaren
