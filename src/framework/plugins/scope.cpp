/*
 * Resolves path variables and symbolic links, and decides from them whether a path or address is
 * admitted. A caller first runs its path through physical_path, then gives the result to
 * in_app_folders or path_in_scope, which resolve their own roots the same way. Without that first
 * step a link or ".." would be judged by its spelling rather than by where it leads. A root or
 * pattern that cannot be resolved matches nothing. Addresses follow the same allow and deny rule
 * but are compared as text.
 */
#include "framework/plugins/scope.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "framework/paths.hpp"
#include "lib/os_error.hpp"

namespace belvaren::plugins {

namespace fs = std::filesystem;

namespace {

// A variable set to nothing counts as unset.
std::optional<fs::path> env_path(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return fs::path(v);
}

std::optional<fs::path> home_dir() { return env_path("HOME"); }

// A relative value is ignored: with XDG_CACHE_HOME=cache and HOME=/home/u the answer is
// /home/u/.cache.
std::optional<fs::path> xdg(const char* name, const char* fallback_below_home) {
  if (auto p = env_path(name); p && p->is_absolute()) return p;
  if (auto h = home_dir()) return *h / fallback_below_home;
  return std::nullopt;
}

std::optional<fs::path> app_data(const AppHandle& app) {
  auto r = app.app_data_dir();
  if (!r) return std::nullopt;
  return *r;
}

// Counts links over the whole path, not per component, so two links that point at each other end
// in an error instead of an endless walk.
constexpr int kMaxLinks = 40;

// Allowed when some allow entry matches and no deny entry does.
template <class Matches>
bool allowed_by(const ResolvedScope& scope, Matches matches) {
  // Starting from false makes an empty allow list refuse everything. Deny entries are looked at
  // only after an allow entry has matched, and one match there is enough to refuse.
  bool allowed = false;
  for (const auto& v : scope.allow) allowed = allowed || matches(v);
  if (!allowed) return false;
  for (const auto& v : scope.deny) {
    if (matches(v)) return false;
  }
  return true;
}

}  // namespace

bool in_app_folders(AppHandle& app, const fs::path& resolved) {
  // `resolved` contains no links, so a root that lies behind a link must be resolved too or
  // nothing below it would match. Roots that cannot be resolved are skipped.
  auto physical = [](const std::optional<fs::path>& p) -> std::optional<fs::path> {
    if (!p) return std::nullopt;
    auto r = physical_path(*p);
    if (!r) return std::nullopt;
    return std::move(r).value();
  };
  const std::optional<fs::path> roots[] = {physical(app_data(app)), physical(resolve_path_variable(app, "$APPCONFIG")),
                                           physical(resolve_path_variable(app, "$APPCACHE")),
                                           physical(app.temp_dir()), physical(paths::download_dir())};
  for (const auto& root : roots) {
    if (!root) continue;
    // Compares whole components: root /data/app admits /data/app itself and /data/app/x, but not
    // /data/apple, which a text prefix would let in.
    auto [r, p] = std::mismatch(root->begin(), root->end(), resolved.begin(), resolved.end());
    // A trailing empty component ("dir/") of the root matches anything.
    if (r == root->end() || (std::next(r) == root->end() && r->empty())) return true;
  }
  return false;
}

std::optional<fs::path> resolve_path_variable(const AppHandle& app, std::string_view variable) {
  if (variable == "$TEMP") return app.temp_dir();
  if (variable == "$APPDATA" || variable == "$APPLOCALDATA") return app_data(app);
  if (variable == "$APPCONFIG") {
    if (auto c = xdg("XDG_CONFIG_HOME", ".config")) return *c / kAppIdentifier;
    return std::nullopt;
  }
  if (variable == "$APPCACHE") {
    if (auto c = xdg("XDG_CACHE_HOME", ".cache")) return *c / kAppIdentifier;
    return std::nullopt;
  }
  if (variable == "$APPLOG") {
    if (auto d = app_data(app)) return *d / "logs";
    return std::nullopt;
  }
  if (variable == "$RESOURCE") {
    auto r = app.resource_dir();
    if (!r) return std::nullopt;
    return *r;
  }
  if (variable == "$HOME") return home_dir();
  if (variable == "$CACHE") return xdg("XDG_CACHE_HOME", ".cache");
  if (variable == "$CONFIG") return xdg("XDG_CONFIG_HOME", ".config");
  if (variable == "$DATA" || variable == "$LOCALDATA") return xdg("XDG_DATA_HOME", ".local/share");
  return std::nullopt;
}

// Walks the path one component at a time. `result` is the part already free of links, and
// `pending` holds what is still to be walked.
Result<fs::path> physical_path(const fs::path& path) {
  if (!path.is_absolute()) return err("path is not absolute");
  std::deque<fs::path> pending;
  for (const auto& part : path.relative_path()) pending.push_back(part);
  fs::path result = "/";
  int links = 0;
  while (!pending.empty()) {
    fs::path part = std::move(pending.front());
    pending.pop_front();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Since `result` has no links left, its parent is the real parent folder. The parent of "/"
      // is "/", so ".." cannot climb above the root.
      result = result.parent_path();
      continue;
    }
    fs::path next = result / part;
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A missing component makes the
    // call fail and is kept as named, so paths yet to be created resolve too.
    if (::lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) return err("too many levels of symbolic links");
      // Some links report a size of 0, hence the 255. The extra byte tells a complete read from a
      // cut one: a 10-byte target gets 11 bytes and n = 10 ends the loop, while a full buffer is
      // doubled and read again.
      std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
      ssize_t n;
      for (;;) {
        n = ::readlink(next.c_str(), buf.data(), buf.size());
        if (n < 0) return err("cannot read link: " + errno_message(errno));
        if (static_cast<std::size_t>(n) < buf.size()) break;
        buf.resize(buf.size() * 2);
      }
      fs::path target(std::string(buf.data(), static_cast<std::size_t>(n)));
      // A relative target continues from the link's own folder, which `result` still is because
      // the link was not appended.
      if (target.is_absolute()) result = "/";
      const fs::path relative = target.relative_path();
      std::vector<fs::path> parts(relative.begin(), relative.end());
      // Pushed in reverse so that the first part comes out first: with x pending, a link to b/c
      // leaves b, c, x. The target's parts are walked like any others, so links inside it are
      // followed as well.
      for (auto it = parts.rbegin(); it != parts.rend(); ++it) pending.push_front(*it);
      continue;
    }
    result = std::move(next);
  }
  return result;
}

bool path_in_scope(const AppHandle& app, const ResolvedScope& scope, const fs::path& resolved) {
  const std::string text = resolved.string();
  auto matches = [&](const Json& value) {
    if (!value.is_object()) return false;
    auto it = value.find("path");
    if (it == value.end() || !it->is_string()) return false;
    std::string pattern = it->get<std::string>();
    // A pattern has to start with a path variable; a literal absolute path matches nothing.
    if (pattern.empty() || pattern[0] != '$') return false;
    std::size_t end = pattern.find('/');
    std::string variable = pattern.substr(0, end);
    auto root = resolve_path_variable(app, variable);
    if (!root) return false;
    // The folder itself may be (or lie behind) a link: compare physical paths.
    auto physical_root = physical_path(*root);
    if (!physical_root) return false;
    std::string root_text = physical_root->string();
    while (root_text.size() > 1 && root_text.back() == '/') root_text.pop_back();
    // The folder is escaped so that a wildcard character in its name is taken literally; only the
    // rest of the pattern acts as a glob.
    std::string full = GlobPattern::escape(root_text) + (end == std::string::npos ? "" : pattern.substr(end));
    auto glob = GlobPattern::compile(full);
    return glob && glob->matches(text, true);
  };
  return allowed_by(scope, matches);
}

bool url_in_scope(const ResolvedScope& scope, std::string_view url) {
  auto matches = [&](const Json& value) {
    if (!value.is_object()) return false;
    auto it = value.find("url");
    if (it == value.end() || !it->is_string()) return false;
    auto glob = GlobPattern::compile(it->get<std::string>());
    return glob && glob->matches(url, false);
  };
  return allowed_by(scope, matches);
}

Result<fs::path> base_directory(const AppHandle& app, std::int64_t base_dir) {
  // The page-side numbering of base folders.
  const char* variable = nullptr;
  switch (base_dir) {
    case 2: variable = "$CACHE"; break;
    case 3: variable = "$CONFIG"; break;
    case 4: variable = "$DATA"; break;
    case 5: variable = "$LOCALDATA"; break;
    case 11: variable = "$RESOURCE"; break;
    case 12: variable = "$TEMP"; break;
    case 13: variable = "$APPCONFIG"; break;
    case 14: variable = "$APPDATA"; break;
    case 15: variable = "$APPLOCALDATA"; break;
    case 16: variable = "$APPCACHE"; break;
    case 17: variable = "$APPLOG"; break;
    case 21: variable = "$HOME"; break;
    default: break;
  }
  // Two different failures: a number outside the table above, and a known folder that cannot be
  // found, such as 21 with HOME unset.
  if (!variable) return err("unknown base directory: " + std::to_string(base_dir));
  auto p = resolve_path_variable(app, variable);
  if (!p) return err("unknown path");
  return *p;
}

}  // namespace belvaren::plugins
