/*
 * Builds the AppContext the program starts from, out of constants, the compile-time service
 * address and the permission and grant tables. build_app_context drives the rest:
 * content_security_policy asks remote_host for the service's host, which parse_absolute_url
 * extracts, and required turns a failed Result into an exception, so a caller gets a complete
 * context or none. The two parsers report bad input through their Result and keep no state between
 * calls, so they can also be used on their own.
 */
#include "config/app_context.hpp"

#include "config/grants.hpp"
#include "config/permissions.hpp"
#include "lib/curl_url.hpp"

#include <charconv>
#include <stdexcept>

namespace belvaren {

namespace {

constexpr const char* kProductName = "Belvaren Ziduv";
constexpr const char* kVersion = "0.1.0";
constexpr const char* kDevUrl = "http://localhost:1422/";
constexpr const char* kDevBackend = "localhost:3000";
// The asset protocol's origin on this platform (its switch is off).
constexpr const char* kAssetOrigin = "belvaren-asset://localhost";

// 32 x 32 RGBA window icon: a rounded badge in the product colour.
constexpr std::array<std::uint8_t, 32 * 32 * 4> make_icon() {
  std::array<std::uint8_t, 32 * 32 * 4> px{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Coordinates are doubled so that the centre, which lies between pixels 15 and 16, stays an
      // integer: 0 to 31 maps to -31 to 31, and the radius of 30 means 15 pixels. Pixel (15, 1)
      // gives 1 + 841 = 842, within 900; (15, 0) gives 1 + 961 = 962 and is outside.
      int dx = 2 * x - 31, dy = 2 * y - 31;
      bool inside = dx * dx + dy * dy <= 30 * 30;
      // A stem at x 10 to 13 and three bars, at y 8 to 11, 14 to 17 and 20 to 23, form a letter E.
      // Pixel (18, 12) falls in a gap and keeps the badge colour.
      bool mark = inside && x >= 10 && x <= 21 && y >= 8 && y <= 23 && (x <= 13 || y <= 11 || y >= 20 || (y >= 14 && y <= 17));
      std::size_t i = static_cast<std::size_t>((y * 32 + x) * 4);
      px[i + 0] = mark ? 255 : 37;
      px[i + 1] = mark ? 255 : 99;
      px[i + 2] = mark ? 255 : 235;
      // Pixels outside the circle still hold the badge colour, but zero alpha makes them
      // transparent.
      px[i + 3] = inside ? 255 : 0;
    }
  }
  return px;
}
// Evaluated at compile time into static storage, which lets the context's Icon refer to it by span
// for the life of the program.
constexpr auto kIcon = make_icon();

// Host (and port) of the service address the web build uses; the local back end when unset.
std::string remote_host() {
  // An empty or unparsable address falls back to kDevBackend, so the policy has a host to name in
  // either case. A port of 0 is left out; host h with port 8443 becomes h:8443.
  std::string_view api = BELVAREN_API_URL;
  auto url = parse_absolute_url(api);
  if (!url || url->host.empty()) return kDevBackend;
  std::string host = url->host;
  if (url->port) host += ":" + std::to_string(url->port);
  return host;
}

// What leaves build_app_context on failure is a std::runtime_error carrying the line of the
// failing call. Being noreturn, this lets required move the value out without another branch.
[[noreturn]] void conversion_failed(int line, const std::string& diagnostic) {
  throw std::runtime_error("config/app_context.cpp:" + std::to_string(line) +
                           ": a required value was an error: " + diagnostic);
}

template <class T>
T required(Result<T> r, int line) {
  if (!r) conversion_failed(line, r.error());
  return std::move(r).value();
}

}  // namespace

Result<Url> parse_absolute_url(std::string_view text) {
  // A scheme starts with a letter; curl would take "1http:" for one.
  const bool letter_first = !text.empty() && ((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'));
  // An embedded NUL is refused too: curl's interface takes C strings and would read only the text
  // before it.
  if (!letter_first || text.find('\0') != std::string_view::npos) return err("relative URL without a base");
  // The same parser the transfers use, so the address read here is the one they reach.
  CurlUrl u;
  // The flag admits schemes that curl cannot transfer, so a custom scheme is not an error in
  // itself. Codes without a case of their own share the default message.
  switch (u.parse(text, CURLU_NON_SUPPORT_SCHEME)) {
    case CURLUE_OK: break;
    case CURLUE_OUT_OF_MEMORY: return err("out of memory");
    case CURLUE_BAD_PORT_NUMBER: return err("invalid port number");
    case CURLUE_NO_HOST: return err("empty host");
    case CURLUE_BAD_HOSTNAME: return err("invalid international domain name");
    default: return err("relative URL without a base");
  }
  Url url;
  url.scheme = u.text(CURLUPART_SCHEME);
  url.host = u.text(CURLUPART_HOST);
  // curl accepts some addresses without a host, such as file ones, so a successful parse does not
  // settle this.
  if (url.host.empty()) return err("empty host");
  url.path = u.part(CURLUPART_PATH).value_or("/");
  if (auto port = u.part(CURLUPART_PORT)) {
    // Read into a type wider than the 16-bit field, so that 65536 is seen and rejected instead of
    // wrapping to 0. Comparing p with the end rejects trailing characters.
    unsigned value = 0;
    auto [p, ec] = std::from_chars(port->data(), port->data() + port->size(), value);
    if (ec != std::errc() || p != port->data() + port->size() || value > 65535) return err("invalid port number");
    url.port = static_cast<std::uint16_t>(value);
  }
  return url;
}

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view core = text;
  // Build metadata is cut off first because it may itself contain a dash: 1.2.3-rc.1+b-7 gives
  // build b-7, then pre rc.1, and leaves 1.2.3. Looking for the dash first would turn 1.2.3+b-7
  // into a pre-release called 7.
  if (auto plus = core.find('+'); plus != std::string_view::npos) {
    v.build = std::string(core.substr(plus + 1));
    if (v.build.empty()) return err("empty identifier segment in build metadata");
    core = core.substr(0, plus);
  }
  if (auto dash = core.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(core.substr(dash + 1));
    if (v.pre.empty()) return err("empty identifier segment in pre-release identifier");
    core = core.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  const char* names[] = {"major", "minor", "patch"};
  for (int i = 0; i < 3; ++i) {
    auto dot = i < 2 ? core.find('.') : std::string_view::npos;
    if (i < 2 && dot == std::string_view::npos) return err(std::string("unexpected end of input while parsing ") + names[i] + " version number");
    std::string_view num = core.substr(0, dot);
    if (num.empty()) return err(std::string("empty string, expected a semver version"));
    if (num.size() > 1 && num[0] == '0') return err(std::string("invalid leading zero in ") + names[i] + " version number");
    auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), *parts[i]);
    // A number too large for 64 bits sets ec and gets this same message.
    if (ec != std::errc() || p != num.data() + num.size())
      return err(std::string("unexpected character while parsing ") + names[i] + " version number");
    core = dot == std::string_view::npos ? std::string_view{} : core.substr(dot + 1);
  }
  return v;
}

std::string content_security_policy() {
  const std::string remote = remote_host();
  std::string csp;
  csp += "default-src 'self'; ";
  // With no service address, remote equals kDevBackend, so the same host is then listed under both
  // the plain and the TLS schemes.
  csp += "connect-src 'self' http://" + std::string(kDevBackend) + " ws://" + kDevBackend + " https://" + remote +
         " wss://" + remote + " " + kAssetOrigin + "; ";
  csp += "script-src 'self' 'unsafe-inline'; ";
  csp += "style-src 'self' 'unsafe-inline'; ";
  // Without a service address the build talks to the local development
  // service over plain http, which names its stored files either way.
  const std::string dev_files = std::string_view(BELVAREN_API_URL).empty()
                                    ? std::string(" http://") + kDevBackend + " http://127.0.0.1:3000"
                                    : std::string();
  csp += std::string("img-src 'self' data: blob: https: ") + kAssetOrigin + dev_files + "; ";
  csp += std::string("media-src 'self' blob: https: ") + kAssetOrigin + "; ";
  // The report-card preview shows its PDF from an object URL in a frame.
  csp += "frame-src 'self' blob:; ";
  csp += "font-src 'self' data:";
  return csp;
}

AppContext build_app_context(AssetTable assets) {
  AppContext ctx;
  Config& config = ctx.config;
  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kAppIdentifier;

  // Fields not set here keep the defaults of WindowConfig, resizable and visible among them. main
  // is moved from once the security settings are filled in and must not be read after that.
  WindowConfig main;
  main.label = "main";
  main.url = "index.html";
  main.title = kProductName;
  main.center = true;
  main.width = 1280;
  main.height = 800;
  main.min_width = 1024;
  main.min_height = 600;

  SecurityConfig& security = config.app.security;
  security.csp = content_security_policy();
  security.dev_csp.reset();
  security.asset_protocol_scope = {"$APPDATA/**", "$TEMP/**"};
  security.asset_protocol_enabled = false;
  config.app.windows = {std::move(main)};

  config.build.dev_url = required(parse_absolute_url(kDevUrl), __LINE__);
  config.build.frontend_dist = "../dist";
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};

  ctx.assets = assets;

  ctx.package.name = kProductName;
  ctx.package.version = required(parse_semver(std::string(kVersion)), __LINE__);
  ctx.package.authors = "you";
  ctx.package.description = "School administration desktop client on a native web-view shell";
  ctx.package.crate_name = "app";

  // A grant table that fails to build surfaces here as an exception, so no context is returned
  // with partial permissions.
  ctx.authority = std::make_shared<Authority>(build_permission_catalogue(), required(build_grant_table(), __LINE__));
  ctx.default_window_icon = Icon{std::span<const std::uint8_t>(kIcon), 32, 32};
  return ctx;
}

}  // namespace belvaren
