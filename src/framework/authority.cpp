/*
 * Decides whether a command may run for a given window and gathers the scopes that go with it.
 * resolve does the deciding: it takes a key such as "plugin:fs|read", consults the denied keys
 * before the allowed ones, and keeps the grants that fit the caller's origin and labels. check
 * reduces its answer to success or an error, and scopes merges the scope data of the kept grants.
 * Glob patterns are validated once by compile, and match_at interprets their text on each match.
 */
#include "framework/authority.hpp"

#include <utility>

namespace belvaren {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Parses a class starting at p[i] == '['; returns the index after ']' or npos.
std::size_t class_end(std::string_view p, std::size_t i) {
  // The end is the first ']' after an optional '!' and one literal ']', so "[]]" is a whole class
  // while "[]" and "[!]" are unfinished.
  std::size_t j = i + 1;
  if (j < p.size() && p[j] == '!') ++j;
  if (j < p.size() && p[j] == ']') ++j;  // a leading ']' is literal
  while (j < p.size() && p[j] != ']') ++j;
  return j < p.size() ? j + 1 : std::string_view::npos;
}

bool class_matches(std::string_view cls, char c) {
  // cls is "[...]" whole.
  std::size_t j = 1;
  bool negate = false;
  if (cls[j] == '!') {
    negate = true;
    ++j;
  }
  bool hit = false;
  std::size_t end = cls.size() - 1;
  bool first = true;
  while (j < end) {
    char lo = cls[j];
    if (!first && lo == ']') break;
    first = false;
    // A '-' makes a range, bounds included, only with a character on each side of it: "[a-c]"
    // matches b, but "[a-]" matches just a or '-'.
    if (j + 2 < end && cls[j + 1] == '-') {
      char hi = cls[j + 2];
      if (lo <= c && c <= hi) hit = true;
      j += 3;
    } else {
      if (lo == c) hit = true;
      ++j;
    }
  }
  return hit != negate;
}

// Matches the pattern from pi against the text from ti, byte by byte, and both must end together.
// With sep set, a '/' in the text is taken only by a literal '/' or by "**" standing as a whole
// component; without it, wildcards cross '/' too.
bool match_at(std::string_view p, std::size_t pi, std::string_view t, std::size_t ti, bool sep) {
  while (pi < p.size()) {
    char pc = p[pi];
    if (pc == '*') {
      std::size_t stars = 1;
      while (pi + stars < p.size() && p[pi + stars] == '*') ++stars;
      bool whole_component = stars >= 2 && (pi == 0 || p[pi - 1] == '/') &&
                             (pi + stars == p.size() || p[pi + stars] == '/');
      if (sep && whole_component) {
        if (pi + stars == p.size()) return true;  // trailing "**": anything below
        // "**/" : zero or more components, then the rest.
        std::size_t rest = pi + stars + 1;
        if (match_at(p, rest, t, ti, sep)) return true;
        for (std::size_t k = ti; k < t.size(); ++k) {
          if (t[k] == '/' && match_at(p, rest, t, k + 1, sep)) return true;
        }
        return false;
      }
      std::size_t rest = pi + stars;
      for (std::size_t k = ti;; ++k) {
        if (match_at(p, rest, t, k, sep)) return true;
        if (k >= t.size() || (sep && t[k] == '/')) return false;
      }
    }
    if (ti >= t.size()) return false;
    char tc = t[ti];
    if (pc == '?') {
      if (sep && tc == '/') return false;
      ++pi;
      ++ti;
      continue;
    }
    if (pc == '[') {
      std::size_t end = class_end(p, pi);
      if (end == std::string_view::npos) return false;  // compile() refuses these
      if (sep && tc == '/') return false;
      if (!class_matches(p.substr(pi, end - pi), tc)) return false;
      pi = end;
      ++ti;
      continue;
    }
    if (pc != tc) return false;
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

}  // namespace

Result<GlobPattern> GlobPattern::compile(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      std::size_t end = class_end(text, i);
      if (end == std::string_view::npos)
        return err("Pattern syntax error near position " + std::to_string(i) + ": invalid range pattern");
      // Skips the whole class, so stars inside brackets are plain characters and "[***]" compiles.
      i = end - 1;
    } else if (text[i] == '*' && i + 2 < text.size() && text[i + 1] == '*' && text[i + 2] == '*') {
      return err("Pattern syntax error near position " + std::to_string(i) +
                 ": wildcards are either regular `*` or recursive `**`");
    }
  }
  GlobPattern p;
  p.text_ = std::string(text);
  return p;
}

bool GlobPattern::matches(std::string_view text, bool literal_separator) const {
  return match_at(text_, 0, text, 0, literal_separator);
}

std::string GlobPattern::escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A one-character class makes the character literal: "a*" becomes "a[*]", and ']' becomes
    // "[]]", which class_end reads as one class.
    if (c == '*' || c == '?' || c == '[' || c == ']') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::string command_key(std::string_view plugin, std::string_view command) {
  std::string key(kPluginPrefix);
  key += plugin;
  key += '|';
  key += command;
  return key;
}

Authority::Authority(PermissionCatalogue catalogue, GrantTable grants)
    : catalogue_(std::move(catalogue)), grants_(std::move(grants)) {}

// Success with an empty list means that the key needed no grant; a key that needs one and finds
// none gets an error. The pointers lead into grants_, so they must not outlive this object.
Result<std::vector<const GrantEntry*>> Authority::resolve(std::string_view key, const CallOrigin& origin) const {
  std::vector<const GrantEntry*> kept;
  // The application's own commands go to the dispatcher; they would be looked
  // up only if the application had a manifest of its own.
  if (key.substr(0, kPluginPrefix.size()) != kPluginPrefix && !grants_.has_app_manifest) return kept;
  if (key == kChannelDataKey) return kept;

  auto refused = [&] { return err("Command " + std::string(key) + " not allowed by ACL"); };
  // A denied key is refused for every window, even when the allowed table also holds it.
  if (grants_.denied.count(std::string(key))) return refused();
  auto it = grants_.allowed.find(std::string(key));
  if (it == grants_.allowed.end()) return refused();

  for (const GrantEntry& entry : it->second) {
    // A grant with a URL pattern serves only remote callers whose address matches; one without
    // serves only local callers.
    if (entry.remote_url) {
      if (!origin.remote_url || !entry.remote_url->matches(*origin.remote_url)) continue;
    } else if (origin.remote_url) {
      continue;
    }
    bool hit = false;
    // One matching label is enough, and window patterns are tried only when no webview pattern
    // fits. A grant with neither list never matches.
    for (const auto& w : entry.webviews) hit = hit || w.matches(origin.webview_label);
    if (!hit) {
      for (const auto& w : entry.windows) hit = hit || w.matches(origin.window_label);
    }
    if (hit) kept.push_back(&entry);
  }
  if (kept.empty()) return refused();
  return kept;
}

Status Authority::check(std::string_view plugin, std::string_view command, std::string_view window_label,
                        bool local_origin) const {
  return check(command_key(plugin, command), window_label, local_origin);
}

Status Authority::check(std::string_view key, std::string_view window_label, bool local_origin) const {
  CallOrigin origin;
  origin.window_label = std::string(window_label);
  origin.webview_label = origin.window_label;
  // A remote page has an address; none of our entries is remote, so any text
  // here fails every entry as the check requires.
  if (!local_origin) origin.remote_url = std::string();
  auto r = resolve(key, origin);
  if (!r) return err(r.error());
  return ok_status();
}

ResolvedScope Authority::scopes(std::string_view plugin, std::string_view command, const CallOrigin& origin) const {
  ResolvedScope out;
  auto entries = resolve(command_key(plugin, command), origin);
  // A refused command gets an empty scope, the same as an allowed one without scope data, so the
  // caller learns of a refusal from check.
  if (!entries) return out;
  auto add = [&](const Scope& s) {
    out.allow.insert(out.allow.end(), s.allow.begin(), s.allow.end());
    out.deny.insert(out.deny.end(), s.deny.begin(), s.deny.end());
  };
  std::vector<std::uint64_t> seen;
  for (const GrantEntry* e : *entries) {
    if (!e->scope_id) continue;
    bool dup = false;
    // Several kept grants can share a scope id, and its lists are added once: ids 7, 7, 9 add the
    // scopes of 7 and 9.
    for (auto id : seen) dup = dup || id == *e->scope_id;
    if (dup) continue;
    seen.push_back(*e->scope_id);
    if (auto s = grants_.command_scopes.find(*e->scope_id); s != grants_.command_scopes.end()) add(s->second);
  }
  // Keyed by plug-in rather than by grant, so it joins the scope of each of its allowed commands,
  // after the command's own entries.
  if (auto g = grants_.global_scopes.find(std::string(plugin)); g != grants_.global_scopes.end()) add(g->second);
  return out;
}

}  // namespace belvaren
