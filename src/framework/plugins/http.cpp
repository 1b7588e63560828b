// The HTTP plug-in: requests made by the native side for the page, over
// libcurl, within the address scopes of the grant table.
//
// Page protocol (all JSON):
//   fetch {clientConfig: {method, url, headers: [[name, value]…], data: bytes[] | text | null,
//          connectTimeout (ms), maxRedirections}}                       -> rid
//   fetch_send {rid}        -> {status, statusText, url, headers: [[name, value]…], rid: body rid}
//   fetch_read_body {rid}   -> {data: base64 chunk, done} (done: the body is complete)
//   fetch_cancel {rid}, fetch_cancel_body {rid} -> null; the transfer stops.
// No credentials, cookies or tokens are added.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/authority.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/args.hpp"
#include "framework/plugins/scope.hpp"
#include "lib/base64.hpp"
#include "lib/curl_url.hpp"
#include "lib/http_status.hpp"
#include "lib/utf8.hpp"

namespace belvaren {

namespace {

using plugins::Args;

constexpr std::size_t kMaxBuffered = 2 * 1024 * 1024;  // body bytes held before the transfer waits for the page
constexpr std::size_t kChunk = 512 * 1024;             // most bytes one body read returns
constexpr long kDefaultRedirects = 10;
// A transfer that moves no byte for this long is given up (server stalled).
constexpr long kStallSeconds = 60;
constexpr long kDefaultConnectTimeoutMs = 30'000;
// A body the page stops reading is given up after this long, and a finished
// request or body the page never claims is dropped after as long again.
constexpr auto kReadStall = std::chrono::milliseconds(120'000);
// Transfers holding blocking threads at once; the rest wait in line without
// a thread, so the application's own blocking work always finds threads.
constexpr std::size_t kMaxActiveTransfers = 32;
constexpr std::size_t kMaxQueuedTransfers = 1024;

bool is_token(std::string_view s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
    if (!ok || c == 0) return false;
  }
  return true;
}

bool is_header_value(std::string_view s) {
  for (unsigned char c : s) {
    if (c == '\r' || c == '\n' || c == 0) return false;
  }
  return true;
}

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

// The address as the transfer will use it (no fragment), and the form the
// scope patterns are matched against (no user information), both from the
// same parse the transfer uses.
struct ParsedUrl {
  std::string request;
  std::string scoped;
};

Result<ParsedUrl> parse_url(const std::string& text) {
  CurlUrl u;
  if (!u) return err("out of memory");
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
  out.scoped = ascii_lower(*scheme) + "://" + ascii_lower(*host);
  if (auto port = u.part(CURLUPART_PORT)) out.scoped += ":" + *port;
  out.scoped += u.part(CURLUPART_PATH).value_or("/");
  if (auto query = u.part(CURLUPART_QUERY)) out.scoped += "?" + *query;
  return out;
}

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::optional<long> connect_timeout_ms;
  long max_redirects = kDefaultRedirects;
  ResolvedScope scope;
};

Result<Request> read_request(const ResolvedScope& scope, Args& args) {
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
    r.body = std::move(body);
  }
  if (auto t = config->find("connectTimeout"); t != config->end() && !t->is_null()) {
    if (!t->is_number_integer() || t->get<std::int64_t>() < 0) return err("invalid connectTimeout: expected milliseconds");
    r.connect_timeout_ms = static_cast<long>(std::min<std::uint64_t>(t->get<std::uint64_t>(), 86400000));
  }
  if (auto m = config->find("maxRedirections"); m != config->end() && !m->is_null()) {
    if (!m->is_number_integer() || m->get<std::int64_t>() < 0) return err("invalid maxRedirections: expected a number");
    r.max_redirects = static_cast<long>(std::min<std::uint64_t>(m->get<std::uint64_t>(), 100));
  }
  if (auto p = config->find("proxy"); p != config->end() && !p->is_null()) return err("proxy settings are not supported");
  return r;
}

struct Transfer;

// The resource ids the page holds: request ids and body ids.
struct Registry {
  using Table = std::map<std::uint64_t, std::shared_ptr<Transfer>>;
  std::mutex m;
  std::uint64_t next_rid = 1;
  Table requests;
  Table responses;

  std::shared_ptr<Transfer> find(Table& table, std::uint64_t rid) {
    std::lock_guard lock(m);
    auto it = table.find(rid);
    return it == table.end() ? nullptr : it->second;
  }
  // Drops both resource ids of a transfer.
  void forget(const Transfer& t);
  // Drops the finished transfers the page has left unclaimed for longer than
  // their read stall, so unread bodies do not pile up for the process's life.
  void drop_unclaimed();
};

// One request and its response body, shared by the page's calls and the transfer thread.
struct Transfer {
  std::weak_ptr<Registry> registry;
  std::uint64_t request_rid = 0;
  std::uint64_t response_rid = 0;
  bool send_taken = false;  // guarded by the plug-in's table lock
  std::mutex m;
  std::condition_variable room;
  bool cancelled = false;
  bool published = false;
  bool finished = false;
  std::chrono::milliseconds read_stall = kReadStall;
  // Since when the finished transfer has waited for the page (guarded by m).
  std::chrono::steady_clock::time_point idle_since;
  std::optional<std::string> error;
  Json response;
  std::string buffer;
  std::shared_ptr<Responder> send_waiter;
  std::shared_ptr<Responder> read_waiter;

  // Per-response parse state (transfer thread only).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string reason;
  bool discard = false;  // a redirect being followed: its body is dropped
  bool may_redirect = false;
  CURL* easy = nullptr;
};

void Registry::forget(const Transfer& t) {
  std::lock_guard lock(m);
  requests.erase(t.request_rid);
  responses.erase(t.response_rid);
}

void Registry::drop_unclaimed() {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(m);
  for (Table* table : {&requests, &responses}) {
    std::erase_if(*table, [&](const auto& entry) {
      Transfer& t = *entry.second;
      std::lock_guard tl(t.m);
      return t.finished && now - t.idle_since > t.read_stall;
    });
  }
}

// The transfer's ids go once the page has had its last answer.
void forget(const Transfer& t) {
  if (auto r = t.registry.lock()) r->forget(t);
}

// Settles a responder outside the transfer's lock.
struct Settle {
  std::shared_ptr<Responder> responder;
  bool ok = true;
  Json value;
  void operator()() {
    if (!responder) return;
    if (ok) responder->resolve(std::move(value));
    else responder->reject(std::move(value));
  }
};

Json take_chunk(Transfer& t) {
  std::size_t n = std::min(kChunk, t.buffer.size());
  Json out = Json::object();
  out["data"] = base64_encode(std::string_view(t.buffer).substr(0, n));
  t.buffer.erase(0, n);
  out["done"] = t.finished && !t.error && t.buffer.empty();
  t.room.notify_all();
  return out;
}

void publish(Transfer& t, long status) {
  // Called with t.m held.
  char* effective = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
  Json headers = Json::array();
  for (const auto& [n, v] : t.headers) headers.push_back(Json::array({n, v}));
  t.response = Json::object();
  t.response["status"] = status;
  // HTTP/2 answers carry no reason phrase: the standard one stands in.
  const char* standard = http_reason_phrase(status);
  t.response["statusText"] = !t.reason.empty() ? t.reason : std::string(standard ? standard : "");
  t.response["url"] = effective ? std::string(effective) : std::string();
  t.response["headers"] = std::move(headers);
  t.response["rid"] = t.response_rid;
  t.published = true;
}

size_t on_header(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  std::string_view line(data, size * n);
  if (line.substr(0, 5) == "HTTP/") {
    t.headers.clear();
    t.reason.clear();
    auto sp1 = line.find(' ');
    auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 != std::string_view::npos) t.reason = trim(line.substr(sp2 + 1));
    return size * n;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return size * n;  // an interim answer
    bool has_location = std::any_of(t.headers.begin(), t.headers.end(), [](const auto& h) { return h.first == "location"; });
    bool redirect = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
    if (redirect && has_location && t.may_redirect) {
      t.discard = true;
      return size * n;
    }
    Settle settle;
    {
      std::lock_guard lock(t.m);
      if (t.published) return size * n;  // trailers
      publish(t, status);
      if (t.send_waiter) settle = Settle{std::move(t.send_waiter), true, t.response};
    }
    settle();
    return size * n;
  }
  {
    std::lock_guard lock(t.m);
    if (t.published) return size * n;
  }
  if ((line.front() == ' ' || line.front() == '\t') && !t.headers.empty()) {
    t.headers.back().second += " " + trim(line);
    return size * n;
  }
  auto colon = line.find(':');
  if (colon != std::string_view::npos)
    t.headers.emplace_back(ascii_lower(std::string(line.substr(0, colon))), trim(line.substr(colon + 1)));
  return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t total = size * n;
  if (t.discard) return total;
  Settle settle;
  {
    std::unique_lock lock(t.m);
    if (!t.room.wait_for(lock, t.read_stall, [&] { return t.cancelled || t.buffer.size() < kMaxBuffered; })) {
      if (!t.error)
        t.error = "error reading body: the body was not read for " + std::to_string(t.read_stall.count() / 1000) + " s";
      return 0;  // aborts the transfer
    }
    if (t.cancelled) return 0;  // aborts the transfer
    t.buffer.append(data, total);
    if (t.read_waiter) settle = Settle{std::move(t.read_waiter), true, take_chunk(t)};
  }
  settle();
  return total;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  std::lock_guard lock(t.m);
  return t.cancelled ? 1 : 0;
}

void fail(Transfer& t, std::string message) {
  std::vector<Settle> settles;
  {
    std::lock_guard lock(t.m);
    t.finished = true;
    t.idle_since = std::chrono::steady_clock::now();
    if (!t.error) t.error = std::move(message);
    if (t.send_waiter) settles.push_back(Settle{std::move(t.send_waiter), false, Json(*t.error)});
    if (t.read_waiter) settles.push_back(Settle{std::move(t.read_waiter), false, Json(*t.error)});
  }
  if (!settles.empty()) forget(t);
  for (auto& s : settles) s();
}

bool same_origin(const std::string& a, const std::string& b) {
  CurlUrl x, y;
  if (x.parse(a, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  if (y.parse(b, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return false;
  return x.part(CURLUPART_SCHEME) == y.part(CURLUPART_SCHEME) && x.part(CURLUPART_HOST) == y.part(CURLUPART_HOST) &&
         x.part(CURLUPART_PORT, CURLU_DEFAULT_PORT) == y.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
}

void run_transfer(std::shared_ptr<Transfer> tp, Request req) {
  Transfer& t = *tp;
  std::string url = req.url;
  long redirects_left = req.max_redirects;
  for (;;) {
    CURL* easy = curl_easy_init();
    if (!easy) return fail(t, "error sending request: out of memory");
    t.easy = easy;
    t.headers.clear();
    t.reason.clear();
    t.discard = false;
    t.may_redirect = redirects_left > 0;

    curl_slist* headers = nullptr;
    for (const auto& [n, v] : req.headers) headers = curl_slist_append(headers, (n + ": " + v).c_str());
    if (req.body && std::none_of(req.headers.begin(), req.headers.end(),
                                 [](const auto& h) { return ascii_lower(h.first) == "content-type"; }))
      headers = curl_slist_append(headers, "Content-Type:");  // curl would add a form type otherwise
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (req.method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    if (req.body) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body->size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, req.body->data());
      if (req.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, req.connect_timeout_ms.value_or(kDefaultConnectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);  // fewer, larger body reads for the page

    CURLcode rc = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string next;
    if (rc == CURLE_OK && t.discard) {
      char* location = nullptr;
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
      if (location) next = location;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    t.easy = nullptr;

    bool cancelled;
    {
      std::lock_guard lock(t.m);
      cancelled = t.cancelled;
    }
    if (cancelled) return fail(t, "Request cancelled");
    if (rc != CURLE_OK) return fail(t, "error sending request for url (" + url + "): " + curl_easy_strerror(rc));
    if (t.discard) {
      if (next.empty()) return fail(t, "error following redirect for url (" + url + ")");
      auto parsed = parse_url(next);
      if (!parsed || !plugins::url_in_scope(req.scope, parsed->scoped))
        return fail(t, "url not allowed on the configured scope: " + next);
      // Credentials stay with the origin they were given for.
      if (!same_origin(url, parsed->request)) {
        std::erase_if(req.headers, [](const auto& h) {
          std::string n = ascii_lower(h.first);
          return n == "authorization" || n == "cookie" || n == "proxy-authorization";
        });
      }
      if (status == 303 || ((status == 301 || status == 302) && req.method == "POST")) {
        if (req.method != "HEAD") req.method = "GET";
        req.body.reset();
      }
      url = parsed->request;
      --redirects_left;
      continue;
    }
    bool published;
    {
      std::lock_guard lock(t.m);
      published = t.published;
    }
    if (!published) return fail(t, "error sending request for url (" + url + "): the server sent no response");
    std::vector<Settle> settles;
    {
      std::lock_guard lock(t.m);
      t.finished = true;
      t.idle_since = std::chrono::steady_clock::now();
      if (t.read_waiter && t.buffer.empty()) {
        Json done = Json::object();
        done["data"] = "";
        done["done"] = true;
        settles.push_back(Settle{std::move(t.read_waiter), true, std::move(done)});
      }
    }
    if (!settles.empty()) forget(t);
    for (auto& s : settles) s();
    return;
  }
}

class HttpPlugin final : public Plugin {
 public:
  explicit HttpPlugin(std::chrono::milliseconds read_stall) : read_stall_(read_stall) {}
  std::string_view name() const override { return "http"; }

  bool handle(AppHandle&, const Authority& authority, std::string_view command, Invocation& call) override {
    CallOrigin origin;
    origin.window_label = call.window_label;
    origin.webview_label = call.window_label;
    Args args(command, call.payload);
    auto reject = [&](const std::string& text) { call.responder->reject(Json(text)); };

    if (command == "fetch") {
      auto req = read_request(authority.scopes(name(), command, origin), args);
      if (!req) return reject(req.error()), true;
      auto parsed = parse_url(req->url);
      if (!parsed || !plugins::url_in_scope(req->scope, parsed->scoped))
        return reject("url not allowed on the configured scope: " + req->url), true;
      req->url = parsed->request;
      reg_->drop_unclaimed();
      auto transfer = std::make_shared<Transfer>();
      transfer->read_stall = read_stall_;
      std::uint64_t rid;
      {
        std::lock_guard lock(reg_->m);
        rid = reg_->next_rid++;
        transfer->registry = reg_;
        transfer->request_rid = rid;
        transfer->response_rid = reg_->next_rid++;
        reg_->requests[rid] = transfer;
        reg_->responses[transfer->response_rid] = transfer;
      }
      auto job = [transfer, r = std::make_shared<Request>(std::move(req).value())] {
        run_transfer(transfer, std::move(*r));
      };
      if (!slots_->submit(std::move(job))) {
        forget(*transfer);
        return reject("error sending request: too many requests in progress"), true;
      }
      call.responder->resolve(Json(rid));
      return true;
    }

    if (command == "fetch_send") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      // The request stays cancellable until its body is done; it is sent once.
      std::shared_ptr<Transfer> t;
      {
        std::lock_guard lock(reg_->m);
        auto it = reg_->requests.find(*rid);
        if (it != reg_->requests.end() && !it->second->send_taken) {
          t = it->second;
          t->send_taken = true;
        }
      }
      if (!t) return reject("invalid resource id: " + std::to_string(*rid)), true;
      Settle settle;
      bool failed = false;
      {
        std::lock_guard lock(t->m);
        t->idle_since = std::chrono::steady_clock::now();
        if (t->published) {
          settle = Settle{call.responder, true, t->response};
        } else if (t->error) {
          settle = Settle{call.responder, false, Json(*t->error)};
          failed = true;
        } else {
          t->send_waiter = call.responder;
        }
      }
      if (failed) forget(*t);
      settle();
      return true;
    }

    if (command == "fetch_read_body") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      std::shared_ptr<Transfer> t = reg_->find(reg_->responses, *rid);
      if (!t) return reject("invalid resource id: " + std::to_string(*rid)), true;
      Settle settle;
      bool drop = false;
      {
        std::lock_guard lock(t->m);
        t->idle_since = std::chrono::steady_clock::now();
        if (!t->buffer.empty()) {
          settle = Settle{call.responder, true, take_chunk(*t)};
          drop = settle.value["done"].get<bool>();
        } else if (t->error) {
          settle = Settle{call.responder, false, Json(*t->error)};
          drop = true;
        } else if (t->finished) {
          Json done = Json::object();
          done["data"] = "";
          done["done"] = true;
          settle = Settle{call.responder, true, std::move(done)};
          drop = true;
        } else if (t->read_waiter) {
          settle = Settle{call.responder, false, Json(std::string("a body read is already pending"))};
        } else {
          t->read_waiter = call.responder;
        }
      }
      if (drop) forget(*t);
      settle();
      return true;
    }

    if (command == "fetch_cancel" || command == "fetch_cancel_body") {
      auto rid = args.u64("rid");
      if (!rid) return reject(rid.error()), true;
      auto& table = command == "fetch_cancel" ? reg_->requests : reg_->responses;
      if (std::shared_ptr<Transfer> t = reg_->find(table, *rid)) {
        forget(*t);
        cancel(*t);
      }
      call.responder->resolve(Json());
      return true;
    }
    return false;
  }

 private:
  static void cancel(Transfer& t) {
    std::vector<Settle> settles;
    {
      std::lock_guard lock(t.m);
      t.cancelled = true;
      if (!t.finished && !t.error) t.error = "Request cancelled";
      if (t.send_waiter) settles.push_back(Settle{std::move(t.send_waiter), false, Json(std::string("Request cancelled"))});
      if (t.read_waiter) settles.push_back(Settle{std::move(t.read_waiter), false, Json(std::string("Request cancelled"))});
      t.buffer.clear();
    }
    t.room.notify_all();
    for (auto& s : settles) s();
  }

  std::chrono::milliseconds read_stall_;
  std::shared_ptr<Registry> reg_ = std::make_shared<Registry>();
  std::shared_ptr<Lane> slots_ = Runtime::global().blocking_lane(kMaxActiveTransfers, kMaxQueuedTransfers);
};

}  // namespace

std::unique_ptr<Plugin> make_http_plugin(std::chrono::milliseconds read_stall) {
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
  return std::make_unique<HttpPlugin>(read_stall);
}

std::unique_ptr<Plugin> make_http_plugin() { return make_http_plugin(kReadStall); }

}  // namespace belvaren
