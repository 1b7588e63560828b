/*
 * Decides which local paths and which network addresses a page's request may touch. Paths are
 * first turned into physical ones and then compared with the permitted folders, so links cannot
 * change the outcome of the comparison. Addresses are judged in two stages: check_url looks at the
 * text of a URL beforehand, and the callback installed by attach judges each connection once its
 * address is known, leaving its reason in refusal_ for the caller. Both stages let the allowed
 * origins through first, compared as the normalised strings that origin_of builds.
 */
#include "commands/net_bounds.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "commands/net_download.hpp"
#include "db/queries.hpp"
#include "framework/paths.hpp"
#include "framework/plugins/scope.hpp"
#include "lib/curl_url.hpp"
#include "lib/utf8.hpp"

namespace belvaren::bounds {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDevServiceOrigin = "http://localhost:3000";

// Paths are compared component by component, so "/data/app2" is not inside "/data/app", as a plain
// text prefix would have it. A path equal to the root counts as within. Nothing is resolved here,
// so both sides must already be physical.
bool within(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  // A trailing empty component ("dir/") of the root matches anything.
  return r == root.end() || (std::next(r) == root.end() && r->empty());
}

// A folder that is unknown or cannot be resolved becomes none, which the callers treat as a folder
// that permits nothing.
std::optional<fs::path> physical(const std::optional<fs::path>& p) {
  if (!p) return std::nullopt;
  auto r = plugins::physical_path(*p);
  if (!r) return std::nullopt;
  return std::move(r).value();
}

Result<fs::path> physical_of_text(const std::string& path) {
  // A NUL would end the path early in system calls, so the path checked and the path opened could
  // differ.
  if (path.empty() || path.find('\0') != std::string::npos) return err("invalid path");
  std::error_code ec;
  // A relative path is taken from the process's working directory.
  fs::path abs = fs::absolute(fs::path(path), ec);
  if (ec) return err("invalid path");
  return plugins::physical_path(abs.lexically_normal());
}

std::optional<fs::path> app_data(AppHandle& app) {
  auto d = app.app_data_dir();
  if (!d) return std::nullopt;
  return *d;
}

// Only files directly in the data folder match; the same name in a subfolder does not. SQLite's
// side files are included because the write-ahead log and the journal hold database pages too.
// Both paths must be physical for the parent comparison to hold.
bool is_database_file(const fs::path& resolved, const std::optional<fs::path>& data_root) {
  if (!data_root || resolved.parent_path() != *data_root) return false;
  const std::string name = resolved.filename().string();
  const std::string db = db::kDatabaseFile;
  return name == db || name == db + "-wal" || name == db + "-shm" || name == db + "-journal";
}

}  // namespace

std::string configured_service_origin() {
  if (auto o = origin_of(BELVAREN_API_URL)) return *o;
  // Dereferenced without a test: the constant must stay a URL that origin_of accepts.
  return *origin_of(kDevServiceOrigin);
}

// Registered entries that give no origin are dropped. If none is left the configured origin is
// used, so the list is never empty.
std::vector<std::string> allowed_origins(AppHandle& app) {
  std::vector<std::string> out;
  if (auto registered = app.state().get<AllowedOrigins>()) {
    for (const auto& u : registered->urls)
      if (auto o = origin_of(u)) out.push_back(*o);
  }
  if (out.empty()) out.push_back(configured_service_origin());
  return out;
}

// User name, path and query are left out, so two URLs are equal here when scheme, host and port
// agree. An https URL without a port and the same one with :443 give the same string.
std::optional<std::string> origin_of(std::string_view url) {
  if (url.empty() || url.find('\0') != std::string_view::npos) return std::nullopt;
  CurlUrl u;
  if (u.parse(url) != CURLUE_OK) return std::nullopt;
  std::string scheme = ascii_lower(u.text(CURLUPART_SCHEME));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string host = ascii_lower(u.text(CURLUPART_HOST));
  if (host.empty()) return std::nullopt;
  std::string port = u.text(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  return scheme + "://" + host + ":" + port;
}

AddressKind classify_address(std::string_view ip_text) {
  std::string ip(ip_text);
  // An IPv6 host taken from a URL comes in brackets, which inet_pton does not accept.
  if (ip.size() > 2 && ip.front() == '[' && ip.back() == ']') ip = ip.substr(1, ip.size() - 2);
  if (auto pct = ip.find('%'); pct != std::string::npos) ip.resize(pct);  // zone index
  auto v4_kind = [](const unsigned char* b) {
    if (b[0] == 127) return AddressKind::Loopback;
    if (b[0] == 0) return AddressKind::Unspecified;
    if (b[0] == 169 && b[1] == 254) return AddressKind::LinkLocal;
    // The masks pick ranges of the second byte. After 172, 20 & 0xF0 is 16 and counts as private,
    // while 32 & 0xF0 is 32 and does not. After 100, the values 64 to 127 match.
    if (b[0] == 10 || (b[0] == 172 && (b[1] & 0xF0) == 16) || (b[0] == 192 && b[1] == 168) ||
        (b[0] == 100 && (b[1] & 0xC0) == 64))
      return AddressKind::Private;
    if (b[0] >= 224) return AddressKind::Private;  // multicast, reserved and broadcast: never a public server
    return AddressKind::Public;
  };
  unsigned char b[16];
  if (::inet_pton(AF_INET, ip.c_str(), b) == 1) return v4_kind(b);
  // A host name fails both parses and ends as Invalid; callers use that to tell a name from a
  // numeric address.
  if (::inet_pton(AF_INET6, ip.c_str(), b) != 1) return AddressKind::Invalid;
  static const unsigned char zero[16] = {};
  // This has to come before the test for twelve leading zero bytes: there ::1 would be read as the
  // IPv4 bytes 0, 0, 0, 1 and reported as unspecified.
  if (std::memcmp(b, zero, 15) == 0 && b[15] == 1) return AddressKind::Loopback;
  if (std::memcmp(b, zero, 16) == 0) return AddressKind::Unspecified;
  static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (std::memcmp(b, mapped, 12) == 0 || std::memcmp(b, zero, 12) == 0) return v4_kind(b + 12);
  if (b[0] == 0xfe && (b[1] & 0xC0) == 0x80) return AddressKind::LinkLocal;
  // Unique local (fc and fd), the old site-local range (fec0 to feff) and multicast (ff) are all
  // reported as private.
  if ((b[0] & 0xFE) == 0xfc || (b[0] == 0xfe && (b[1] & 0xC0) == 0xC0) || b[0] == 0xff) return AddressKind::Private;
  return AddressKind::Public;
}

std::string address_refusal(std::string_view ip) {
  // classify_address strips brackets from its own copy; they are removed here as well so that the
  // message shows the bare address.
  if (ip.size() > 2 && ip.front() == '[' && ip.back() == ']') ip = ip.substr(1, ip.size() - 2);
  const char* kind = nullptr;
  switch (classify_address(ip)) {
    case AddressKind::Public:
      return {};
    case AddressKind::Loopback:
      kind = "a loopback";
      break;
    case AddressKind::LinkLocal:
      kind = "a link-local";
      break;
    case AddressKind::Private:
      kind = "a private";
      break;
    case AddressKind::Unspecified:
      kind = "an unspecified";
      break;
    // Text that is no address is refused too, so an empty or unreadable address does not pass as
    // public.
    case AddressKind::Invalid:
      kind = "an unknown";
      break;
  }
  return "Address not allowed: " + std::string(ip) + " is " + kind + " address";
}

// A variable set to an empty string does not count. HTTP_PROXY in upper case is missing from the
// list because libcurl reads that one in lower case only.
bool environment_proxy() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

std::string AddressGuard::target_refusal(const std::string& url) const {
  CurlUrl u;
  if (u.parse(url) != CURLUE_OK) return "Address not allowed: the target is unknown";
  std::string host = u.text(CURLUPART_HOST);
  // A numeric host needs no lookup and is judged as it stands.
  if (classify_address(host) != AddressKind::Invalid) return address_refusal(host);
  addrinfo hints{};
  // Asking for one socket type keeps the resolver from listing each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    return "Address not allowed: " + host + " cannot be resolved";
  std::string why;
  // The loop ends at the first refusal: one private address among several public ones is enough to
  // refuse the name.
  for (addrinfo* a = found; a && why.empty(); a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* where = a->ai_family == AF_INET ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr)
                                                : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
    if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
    if (::inet_ntop(a->ai_family, where, text, sizeof text)) why = address_refusal(text);
  }
  ::freeaddrinfo(found);
  return why;
}

// The comparison is exact text, so origins_ must hold strings in the form origin_of gives. A URL
// without an origin never matches.
bool AddressGuard::allowed_origin(const std::optional<std::string>& origin) const {
  return origin && std::find(origins_.begin(), origins_.end(), *origin) != origins_.end();
}

std::string AddressGuard::service_only_refusal() const {
  std::string list;
  for (const auto& o : origins_) list += (list.empty() ? "" : ", ") + o;
  return "Upload address not allowed: files are sent only to the school service (" + list + ")";
}

// The allowed origins come first, so a service on a loopback address passes in both modes. The
// port is part of the origin: with port 3000 allowed, port 8080 on the same loopback address is
// still refused.
std::string AddressGuard::check_url(std::string_view url) const {
  auto origin = origin_of(url);
  if (allowed_origin(origin)) return {};
  if (mode_ == Mode::ServiceOnly) return service_only_refusal();
  if (!origin) return {};  // the client reports what is wrong with it
  CurlUrl u;
  if (u.parse(url) != CURLUE_OK) return {};
  std::string host = u.text(CURLUPART_HOST);
  if (classify_address(host) == AddressKind::Invalid) return {};  // a name: judged once it is resolved
  return address_refusal(host);
}

// libcurl keeps a raw pointer to this object, so the guard must not be moved or copied into
// another place once attached.
void AddressGuard::attach(CURL* easy) {
  easy_ = easy;
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &AddressGuard::on_connected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, this);
}

// Called on every connection, redirects included, before the request goes out.
int AddressGuard::on_connected(void* self, char* primary_ip, char*, int, int) {
  auto* g = static_cast<AddressGuard*>(self);
  char* effective = nullptr;
  // The effective URL is that of the current hop, so a redirect that leaves an allowed origin is
  // judged again on its new target.
  curl_easy_getinfo(g->easy_, CURLINFO_EFFECTIVE_URL, &effective);
  if (g->allowed_origin(origin_of(effective ? effective : ""))) return CURL_PREREQFUNC_OK;
  if (g->mode_ == Mode::ServiceOnly) {
    // The reason is stored before aborting because libcurl reports only that the callback stopped
    // the transfer.
    g->refusal_ = g->service_only_refusal();
    return CURL_PREREQFUNC_ABORT;
  }
  // A missing URL or address becomes empty text, which both functions refuse.
  std::string why = g->proxied_ ? g->target_refusal(effective ? effective : "")
                               : address_refusal(primary_ip ? primary_ip : "");
  if (why.empty()) return CURL_PREREQFUNC_OK;
  g->refusal_ = std::move(why);
  return CURL_PREREQFUNC_ABORT;
}

Result<fs::path> readable_input(AppHandle& app, const std::string& path) {
  auto resolved = physical_of_text(path);
  if (!resolved) return err(kOutsideReadable);
  // The data folder is resolved like the file itself; otherwise a data folder reached through a
  // link would not equal the file's physical parent, and the database would not be recognised.
  const auto data_root = physical(app_data(app));
  if (!plugins::in_app_folders(app, *resolved) || is_database_file(*resolved, data_root)) return err(kOutsideReadable);
  // Pipes, sockets and devices are turned away because reading one may block or never end. A
  // failed stat lets the path through.
  struct stat st {};
  // Folders pass: opening one fails with the system's own text.
  if (::stat(resolved->c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return err(kNotRegular);
  return resolved;
}

Result<Destination> download_destination(AppHandle& app, const std::string& path) {
  const char* outside =
      "Invalid destination path: a download may be written only in the application's media folder or the download "
      "folder";
  auto resolved = physical_of_text(path);
  if (!resolved) return err(outside);
  std::optional<fs::path> media;
  if (auto d = app_data(app)) media = physical(*d / net::kMediaCacheFolder);
  // The path must lie strictly below the folder; the folder itself is no destination.
  auto below = [&](const std::optional<fs::path>& r) { return r && within(*resolved, *r) && *resolved != *r; };
  // The media folder is tried first and also decides keep_existing: a path inside it may be
  // replaced, one accepted only through the download folder may not.
  const bool in_media = below(media);
  if (!in_media && !below(physical(paths::download_dir()))) return err(outside);
  struct stat st {};
  // Unlike readable_input, an existing folder is refused here; a path where nothing exists yet
  // passes.
  if (::stat(resolved->c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return err("Invalid destination path: not a regular file");
  return Destination{std::move(resolved).value(), !in_media};
}

}  // namespace belvaren::bounds
