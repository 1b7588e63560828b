#pragma once
// A page's fetch request read and checked: method, address, headers, body,
// time limits; and the address forms the scope test and redirects use.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/plugins/args.hpp"
#include "framework/plugins/scope.hpp"

namespace belvaren::http {

constexpr long kDefaultRedirects = 10;

// The address as the transfer will use it (no fragment), and the form the
// scope patterns are matched against (no user information), both from the
// same parse the transfer uses.
struct ParsedUrl {
  std::string request;
  std::string scoped;
};

Result<ParsedUrl> parse_url(const std::string& text);

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::optional<long> connect_timeout_ms;
  long max_redirects = kDefaultRedirects;
  ResolvedScope scope;
};

Result<Request> read_request(const ResolvedScope& scope, plugins::Args& args);

// Same scheme, host and port (default ports filled in).
bool same_origin(const std::string& a, const std::string& b);

}  // namespace belvaren::http
