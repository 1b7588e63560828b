/*
 * Runs one fetch on a blocking thread and hands its answer and body to the page piece by piece.
 * run_transfer makes one libcurl request per hop; on_header publishes the final answer, on_body
 * fills a bounded buffer, and take_chunk empties it for the page's reads. Page commands arrive on
 * other threads, so waiters, buffer, error and the state flags are touched under t.m, while easy,
 * headers, reason and discard belong to the transfer's thread. Answers are collected as Settle
 * values under the lock and called after it is released. The registry's lock is taken before t.m,
 * so forget must not be called with t.m held.
 */
#include "framework/plugins/http_transfer.hpp"

#include <algorithm>

#include "lib/base64.hpp"
#include "lib/http_status.hpp"
#include "lib/utf8.hpp"

namespace belvaren::http {

namespace {

constexpr std::size_t kMaxBuffered = 2 * 1024 * 1024;  // body bytes held before the transfer waits for the page
constexpr std::size_t kChunk = 512 * 1024;             // most bytes one body read returns
// A transfer that moves no byte for this long is given up (server stalled).
constexpr long kStallSeconds = 60;
constexpr long kDefaultConnectTimeoutMs = 30'000;

// Stores the answer in the transfer, so a fetch_send that comes later finds it. Redirects are
// followed by hand, so the effective address is that of the current hop.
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
  // A status line starts a new header block, so what an interim answer left behind is dropped. The
  // reason is the text after the second space: "HTTP/1.1 404 Not Found" gives "Not Found".
  if (line.substr(0, 5) == "HTTP/") {
    t.headers.clear();
    t.reason.clear();
    auto sp1 = line.find(' ');
    auto sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 != std::string_view::npos) t.reason = std::string(trim_space(line.substr(sp2 + 1)));
    return size * n;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return size * n;  // an interim answer
    bool has_location = std::any_of(t.headers.begin(), t.headers.end(), [](const auto& h) { return h.first == "location"; });
    bool redirect = (status == 301 || status == 302 || status == 303 || status == 307 || status == 308);
    // Marks the body for on_body to throw away and publishes nothing; run_transfer follows the
    // redirect. With no hops left, may_redirect is false and the 3xx goes to the page as a normal
    // answer.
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
  // A line that starts with a blank continues the previous header's value.
  if ((line.front() == ' ' || line.front() == '\t') && !t.headers.empty()) {
    t.headers.back().second += " " + std::string(trim_space(line));
    return size * n;
  }
  auto colon = line.find(':');
  // Names are stored in lower case, which the search for "location" relies on. Repeated headers
  // stay separate pairs.
  if (colon != std::string_view::npos)
    t.headers.emplace_back(ascii_lower(std::string(line.substr(0, colon))), std::string(trim_space(line.substr(colon + 1))));
  return size * n;
}

size_t on_body(char* data, size_t size, size_t n, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t total = size * n;
  if (t.discard) return total;
  Settle settle;
  {
    std::unique_lock lock(t.m);
    // Holds the network back while the page is slow: take_chunk and cancel wake this wait. The
    // size is tested before the append, so the buffer can pass kMaxBuffered by one block.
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

// Lets a cancel stop the transfer while no body arrives, as when connecting; a nonzero result
// makes libcurl abort.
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
    // The first error wins: a stalled read or a cancel has already set its own text, which says
    // more than libcurl's abort code.
    if (!t.error) t.error = std::move(message);
    if (t.send_waiter) settles.push_back(Settle{std::move(t.send_waiter), false, Json(*t.error)});
    if (t.read_waiter) settles.push_back(Settle{std::move(t.read_waiter), false, Json(*t.error)});
  }
  // If nobody was waiting, the ids stay so that a later fetch_send or fetch_read_body can still
  // collect the error.
  if (!settles.empty()) forget(t);
  for (auto& s : settles) s();
}

}  // namespace

void Registry::forget(const Transfer& t) {
  std::lock_guard lock(m);
  requests.erase(t.request_rid);
  responses.erase(t.response_rid);
}

// Each new fetch clears out finished transfers the page has left alone for longer than read_stall;
// running ones stay. The inner lock ends with the test, before the entry and perhaps its mutex are
// destroyed.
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

// Call with t.m held. A finished body of 1,300,000 bytes leaves as 524,288, 524,288 and 251,424
// bytes, with done true on the last. Each piece is encoded by itself, so pieces must be decoded
// one by one. After an error done stays false, and the next read on an empty buffer reports the
// error.
Json take_chunk(Transfer& t) {
  std::size_t n = std::min(kChunk, t.buffer.size());
  Json out = Json::object();
  out["data"] = base64_encode(std::string_view(t.buffer).substr(0, n));
  t.buffer.erase(0, n);
  out["done"] = t.finished && !t.error && t.buffer.empty();
  t.room.notify_all();
  return out;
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
    // A name without a value removes the Expect header libcurl may add to uploads, so the body is
    // not held back for an interim answer.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Each redirect target must pass the scope test first, so libcurl may not follow any by
    // itself.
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
      // libcurl does not copy these bytes, so req.body must stay unchanged until the perform call
      // returns. This option also turns the request into a POST, hence the method is set again
      // below.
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
      // libcurl gives the target as an absolute address in memory the handle owns, so it is copied
      // before the cleanup.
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
    // Tested before rc, because a cancel also shows up as a libcurl error.
    if (cancelled) return fail(t, "Request cancelled");
    if (rc != CURLE_OK) return fail(t, "error sending request for url (" + url + "): " + curl_easy_strerror(rc));
    if (t.discard) {
      if (next.empty()) return fail(t, "error following redirect for url (" + url + ")");
      auto parsed = parse_url(next);
      if (!parsed || !plugins::url_in_scope(req.scope, parsed->scoped))
        return fail(t, "url not allowed on the configured scope: " + next);
      // Credentials stay with the origin they were given for.
      if (!same_origin(url, parsed->request)) {
        // The headers leave the request itself, so they do not return if a later hop leads back to
        // the first origin.
        std::erase_if(req.headers, [](const auto& h) {
          std::string n = ascii_lower(h.first);
          return n == "authorization" || n == "cookie" || n == "proxy-authorization";
        });
      }
      // A POST answered with 302 goes on as a GET without body; 307 and 308 repeat the method and
      // the body.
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
    // Without this, a waiting fetch_send would never be answered.
    if (!published) return fail(t, "error sending request for url (" + url + "): the server sent no response");
    std::vector<Settle> settles;
    {
      std::lock_guard lock(t.m);
      t.finished = true;
      t.idle_since = std::chrono::steady_clock::now();
      // A read waits only while the buffer is empty, so this is the end of the body. With no
      // reader waiting, the ids stay until the page has read the rest.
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

// Answers the waiters at once; the transfer's thread stops later, when a callback sees the flag.
// fail then finds no waiters left.
void cancel(Transfer& t) {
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

}  // namespace belvaren::http
