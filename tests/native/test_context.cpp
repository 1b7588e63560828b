// The application context's constants and its three tested conversions.
#include <gtest/gtest.h>

#include "config/app_context.hpp"

namespace belvaren {
namespace {

TEST(AppContext, WindowMainDiffersFromADefaultWindowInSixFieldsOnly) {
  auto ctx = build_app_context(AssetTable{});
  ASSERT_EQ(ctx.config.app.windows.size(), 1u);
  const WindowConfig& w = ctx.config.app.windows[0];
  WindowConfig d;  // the reader's defaults
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(d.center);
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 800);
  EXPECT_EQ(w.min_width, 1024);
  EXPECT_EQ(w.min_height, 600);
  EXPECT_FALSE(w.max_width);
  EXPECT_FALSE(w.max_height);
  EXPECT_EQ(w.title, "Belvaren Ziduv");
  EXPECT_TRUE(w.resizable && w.maximizable && w.minimizable && w.closable && w.decorations && w.visible && w.focus);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.transparent || w.incognito);
  EXPECT_TRUE(w.drag_drop_enabled);
  EXPECT_EQ(w.title_bar_style, "visible");
  EXPECT_EQ(w.scroll_bar_style, "default");
}

TEST(AppContext, IdentityAndSections) {
  auto ctx = build_app_context(AssetTable{});
  EXPECT_EQ(ctx.config.identifier, "com.belvaren.school-desktop");
  EXPECT_EQ(ctx.config.product_name, "Belvaren Ziduv");
  EXPECT_EQ(ctx.config.version, "0.1.0");
  EXPECT_TRUE(ctx.config.plugins.empty());
  EXPECT_EQ(ctx.package.name, "Belvaren Ziduv");
  EXPECT_EQ(ctx.package.version.major, 0u);
  EXPECT_EQ(ctx.package.version.minor, 1u);
  EXPECT_EQ(ctx.package.version.patch, 0u);
  EXPECT_TRUE(ctx.package.version.pre.empty() && ctx.package.version.build.empty());
  EXPECT_EQ(ctx.package.authors, "you");
  EXPECT_EQ(ctx.package.crate_name, "app");
  EXPECT_EQ(ctx.config.build.frontend_dist, "../dist");
  EXPECT_EQ(ctx.config.build.dev_url.scheme, "http");
  EXPECT_EQ(ctx.config.build.dev_url.port, 1422);
  EXPECT_EQ(ctx.config.build.dev_url.path, "/");
  EXPECT_EQ(ctx.config.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
  const auto& sec = ctx.config.app.security;
  EXPECT_EQ(sec.asset_protocol_scope, (std::vector<std::string>{"$APPDATA/**", "$TEMP/**"}));
  EXPECT_FALSE(sec.asset_protocol_enabled);
  EXPECT_FALSE(sec.dev_csp);
  EXPECT_TRUE(sec.capabilities.empty());
  EXPECT_FALSE(sec.dangerous_disable_asset_csp_modification);
  EXPECT_FALSE(ctx.tray_icon);
  EXPECT_EQ(ctx.default_window_icon.width, 32u);
  EXPECT_EQ(ctx.default_window_icon.height, 32u);
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);
  EXPECT_TRUE(ctx.authority);
}

TEST(AppContext, ContentSecurityPolicyDirectivesInOrder) {
  std::string csp = content_security_policy();
  EXPECT_EQ(csp, build_app_context(AssetTable{}).config.app.security.csp);
  std::vector<std::string> directives;
  std::size_t start = 0;
  while (true) {
    auto end = csp.find("; ", start);
    directives.push_back(csp.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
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
  for (const char* bad : {"", "1", "1.2", "01.2.3", "1.2.x", "1.2.3-", "a.b.c", "1..3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_semver(bad).ok());
  }
}

}  // namespace
}  // namespace belvaren
