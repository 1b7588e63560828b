/*
 * Answers a page request from the asset table and attaches the content security policy to HTML
 * answers. serve_page cleans and decodes the path, tries four keys in order and returns the first
 * asset it finds. For HTML the policy text is parsed into directives, extended with the digests of
 * that page and written out again.
 */
#include "framework/protocol.hpp"

#include "lib/path_text.hpp"
#include "lib/utf8.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace belvaren {

namespace {

constexpr std::string_view kSpaces = " \t\r\n";

struct Directive {
  std::string name;                  // as written
  std::vector<std::string> sources;  // in order
};

// The first word of each part becomes the name and the rest its sources, in order. Empty parts are
// dropped, so a doubled or trailing semicolon adds no directive.
std::vector<Directive> parse_policy(std::string_view policy) {
  std::vector<Directive> out;
  while (!policy.empty()) {
    const std::size_t semi = policy.find(';');
    std::string_view part = trim_space(policy.substr(0, semi));
    policy = semi == std::string_view::npos ? std::string_view{} : policy.substr(semi + 1);
    if (part.empty()) continue;
    Directive d;
    while (!part.empty()) {
      const std::size_t end = part.find_first_of(kSpaces);
      const std::string_view token = part.substr(0, end);
      if (d.name.empty())
        d.name = std::string(token);
      else
        d.sources.emplace_back(token);
      // Trimming here makes the next token start on a non-space character, so runs of spaces never
      // yield an empty source.
      part = end == std::string_view::npos ? std::string_view{} : trim_space(part.substr(end));
    }
    out.push_back(std::move(d));
  }
  return out;
}

// `name` must be given in lower case, because only the stored name is folded. The first match
// wins, and the pointer holds only until the vector grows.
Directive* find_directive(std::vector<Directive>& ds, std::string_view name) {
  for (Directive& d : ds)
    if (ascii_lower(d.name) == name) return &d;
  return nullptr;
}

// Appends `digests` to `name`. A policy without that directive falls back to
// default-src, so the new directive starts from its sources; with neither the
// kind is unrestricted and nothing needs adding.
void add_sources(std::vector<Directive>& ds, std::string_view name, const std::vector<std::string_view>& digests) {
  if (digests.empty()) return;
  Directive* d = find_directive(ds, name);
  if (!d) {
    const Directive* fallback = find_directive(ds, "default-src");
    if (!fallback) return;
    // The sources are copied before push_back, which may move the elements and leave `fallback`
    // dangling. With "default-src 'self'" and a script digest D, the result is "default-src
    // 'self'; script-src 'self' D".
    Directive made{std::string(name), fallback->sources};
    ds.push_back(std::move(made));
    d = &ds.back();
  }
  for (std::string_view digest : digests)
    if (std::find(d->sources.begin(), d->sources.end(), digest) == d->sources.end()) d->sources.emplace_back(digest);
}

std::string page_policy(std::string_view csp, const std::vector<CspDigest>& digests) {
  std::vector<std::string_view> scripts, styles;
  // Every kind other than Style is treated as a script. The views point into `digests`, which
  // outlives them here.
  for (const CspDigest& d : digests) (d.kind == CspDigest::Kind::Style ? styles : scripts).push_back(d.text);
  std::vector<Directive> ds = parse_policy(csp);
  add_sources(ds, "script-src", scripts);
  add_sources(ds, "style-src", styles);
  std::string out;
  for (const Directive& d : ds) {
    if (!out.empty()) out += "; ";
    out += d.name;
    for (const std::string& s : d.sources) {
      out += ' ';
      out += s;
    }
  }
  return out;
}

PageResponse text_response(int status, std::string_view text) {
  PageResponse r;
  r.status = status;
  r.content_type = "text/plain";
  r.body.assign(text.begin(), text.end());
  return r;
}

}  // namespace

PageResponse serve_page(const AssetTable& assets, std::string_view request_path, std::string_view csp) {
  // The query is cut off before decoding, so an encoded %3F stays part of the name.
  std::string_view path = request_path.substr(0, request_path.find_first_of("?#"));
  // "/docs/" becomes "/docs" and can still reach /docs/index.html; "/" becomes empty and is served
  // as index.html.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::optional<std::string> decoded = percent_decode(path);
  if (!decoded) return text_response(400, "Bad request");
  std::string_view rel = *decoded;
  if (!rel.empty() && rel.front() == '/') rel.remove_prefix(1);
  if (rel.empty()) rel = "index.html";

  const std::string key = "/" + std::string(rel);
  // For /about these are /about, /about.html, /about/index.html and /index.html. The last one
  // gives unknown paths the start page, so 404 is left for a table without /index.html.
  const std::array<std::string, 4> candidates{key, key + ".html", key + "/index.html", "/index.html"};
  for (const std::string& candidate : candidates) {
    std::optional<std::vector<std::uint8_t>> body = assets.get_asset(candidate);
    if (!body) continue;
    PageResponse r;
    r.content_type = std::string(web_content_type(candidate));
    r.body = std::move(*body);
    // The digests are looked up by the key that was found, not by the requested path, since they
    // must belong to the page actually sent.
    if (candidate.ends_with(".html") && !trim_space(csp).empty())
      r.headers.emplace_back("Content-Security-Policy", page_policy(csp, assets.page_digests(candidate)));
    return r;
  }
  return text_response(404, "Not found");
}

}  // namespace belvaren
