/*
 * Checks a page's JSON before libcurl sees it, and takes addresses apart for comparison.
 * read_request stops at the first bad field it meets and returns an error text. It leaves the url
 * as raw text: the caller passes it to parse_url, tests the scoped form, then sends the request
 * form. Redirect targets take the same path, and same_origin decides whether credentials may
 * follow them.
 */
#include "framework/plugins/http_request.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "lib/curl_url.hpp"
#include "lib/utf8.hpp"

namespace belvaren::http {

namespace {

bool is_token(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    // strchr also matches the closing zero of its string, so a zero byte comes out as ok and has
    // to be refused separately.
    if (!ok || c == 0) return false;
  }
  return true;
}

// An empty value passes. CR or LF would end the header line and let the value start another, and a
// zero byte would cut the text short where run_transfer uses c_str().
bool is_header_value(std::string_view s) {
  for (unsigned char c : s) {
    if (c == '\r' || c == '\n' || c == 0) return false;
  }
  return true;
}

}  // namespace

Result<ParsedUrl> parse_url(const std::string& text) {
  CurlUrl u;
  if (!u) return err("out of memory");
  // The flag lets schemes libcurl does not support parse too; run_transfer limits what is sent to
  // http and https.
  if (auto rc = u.parse(text, CURLU_NON_SUPPORT_SCHEME); rc != CURLUE_OK)
    return err(std::string("invalid url ") + text + ": " + curl_url_strerror(rc));
  u.clear(CURLUPART_FRAGMENT);
  auto scheme = u.part(CURLUPART_SCHEME);
  auto host = u.part(CURLUPART_HOST);
  if (!scheme || !host) return err("invalid url " + text + ": no host");
  ParsedUrl out;
  auto full = u.part(CURLUPART_URL);
  if (!full) return err("invalid url " + text);
  out.request = *full;
  // Built from parts so that user information stays out and the case of scheme and host does not
  // matter: me@API:8443/A is matched as api:8443/A.
  out.scoped = ascii_lower(*scheme) + "://" + ascii_lower(*host);
  if (auto port = u.part(CURLUPART_PORT)) out.scoped += ":" + *port;
  out.scoped += u.part(CURLUPART_PATH).value_or("/");
  if (auto query = u.part(CURLUPART_QUERY)) out.scoped += "?" + *query;
  return out;
}

Result<Request> read_request(const ResolvedScope& scope, plugins::Args& args) {
  const Json* config = args.find("clientConfig");
  if (!config) return args.missing("clientConfig");
  if (!config->is_object()) return args.invalid("clientConfig", "an object");
  Request r;
  r.scope = scope;
  auto url = config->find("url");
  if (url == config->end() || !url->is_string()) return err(args.invalid("clientConfig.url", "a string").text);
  r.url = url->get<std::string>();
  if (auto m = config->find("method"); m != config->end() && !m->is_null()) {
    if (!m->is_string() || !is_token(m->get<std::string>())) return err("invalid HTTP method");
    // Upper case because run_transfer compares with GET, HEAD and POST: post becomes POST.
    r.method = ascii_upper(m->get<std::string>());
  }
  if (auto h = config->find("headers"); h != config->end() && !h->is_null()) {
    auto add = [&](const Json& name, const Json& value) -> Status {
      if (!name.is_string() || !value.is_string()) return err("invalid header: expected text names and values");
      std::string n = name.get<std::string>(), v = value.get<std::string>();
      if (!is_token(n)) return err("invalid header name: " + n);
      if (!is_header_value(v)) return err("invalid header value for " + n);
      r.headers.emplace_back(std::move(n), std::move(v));
      return ok_status();
    };
    if (h->is_array()) {
      for (const auto& pair : *h) {
        if (!pair.is_array() || pair.size() != 2) return err("invalid header: expected [name, value] pairs");
        if (auto s = add(pair[0], pair[1]); !s) return err(s.error());
      }
    } else if (h->is_object()) {
      for (auto it = h->begin(); it != h->end(); ++it) {
        if (auto s = add(Json(it.key()), it.value()); !s) return err(s.error());
      }
    } else {
      return err("invalid header: expected [name, value] pairs");
    }
  }
  if (auto d = config->find("data"); d != config->end() && !d->is_null()) {
    std::string body;
    if (d->is_string()) {
      body = d->get<std::string>();
    } else if (d->is_array()) {
      body.reserve(d->size());
      for (const auto& b : *d) {
        if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
          return err("invalid request body: expected bytes");
        body += static_cast<char>(b.get<std::int64_t>());
      }
    } else {
      return err("invalid request body: expected bytes");
    }
    // Empty text or an empty array still sets a body, of zero bytes, which is not the same as
    // null.
    r.body = std::move(body);
  }
  if (auto t = config->find("connectTimeout"); t != config->end() && !t->is_null()) {
    if (!t->is_number_integer() || t->get<std::int64_t>() < 0) return err("invalid connectTimeout: expected milliseconds");
    // The sign is checked first, so the unsigned read cannot turn a negative into a huge wait. The
    // ceiling is one day.
    r.connect_timeout_ms = static_cast<long>(std::min<std::uint64_t>(t->get<std::uint64_t>(), 86400000));
  }
  if (auto m = config->find("maxRedirections"); m != config->end() && !m->is_null()) {
    if (!m->is_number_integer() || m->get<std::int64_t>() < 0) return err("invalid maxRedirections: expected a number");
    // With 0 no redirect is followed and the page gets the 3xx answer itself; 5000 becomes 100.
    r.max_redirects = static_cast<long>(std::min<std::uint64_t>(m->get<std::uint64_t>(), 100));
  }
  if (auto p = config->find("proxy"); p != config->end() && !p->is_null()) return err("proxy settings are not supported");
  return r;
}

// An address that does not parse counts as another origin, so credentials are dropped when in
// doubt.
bool same_origin(const std::string& a, const std::string& b) {
  CurlUrl x, y;
  if (x.parse(a, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  if (y.parse(b, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  return x.part(CURLUPART_SCHEME) == y.part(CURLUPART_SCHEME) && x.part(CURLUPART_HOST) == y.part(CURLUPART_HOST) &&
         x.part(CURLUPART_PORT, CURLU_DEFAULT_PORT) == y.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

}  // namespace belvaren::http
