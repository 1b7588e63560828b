/*
 * Provides the steps that HTTP transfers over libcurl share. An attempt creates an Easy, passes it
 * through configure, attaches a HeadTracker and then performs; afterwards answered tells from the
 * tracked heads whether a final answer came, and body_text turns its bytes into UTF-8. Between
 * attempts wait_before_attempt sleeps by a fixed table. The sleeper is process-wide state behind a
 * mutex; the handle, its headers and its error text belong to one Easy.
 */
#include "commands/net_client.hpp"

#include "lib/curl_url.hpp"
#include "lib/http_status.hpp"
#include "lib/utf8.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace belvaren::net {

namespace {

void global_init() {
  // libcurl's global state is set up once for the process, whichever thread comes first.
  static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)initialised;
}

std::mutex& sleeper_mutex() {
  static std::mutex m;
  return m;
}

// Access only with sleeper_mutex held. Being local statics, the slot and its mutex are created on
// first use, whatever the start-up order of other globals.
Sleeper& sleeper_slot() {
  static Sleeper s;
  return s;
}

// The whole value is lowered first, so the name and the later comparison with "utf-8" ignore case.
// A parameter of charset="ISO-8859-1"; x=y is cut at the semicolon, trimmed and unquoted to
// iso-8859-1. Empty means none was given.
std::string charset_of(std::string_view content_type) {
  std::string lower = ascii_lower(content_type);
  auto pos = lower.find("charset=");
  if (pos == std::string::npos) return {};
  std::string value = lower.substr(pos + 8);
  auto end = value.find(';');
  if (end != std::string::npos) value.resize(end);
  value = std::string(trim_space(value));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

std::string make_valid_utf8(std::string_view bytes) {
  // The length is passed because a string_view need not end in NUL. GLib allocates the result, so
  // it is copied and then freed with g_free.
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace

std::chrono::milliseconds retry_delay(std::uint32_t attempt) {
  // Zero must leave here: attempt - 1 is unsigned and would wrap. Attempts 1, 2 and 3 wait 1000,
  // 3000 and 9000 ms; attempt 5 gives index 4, held at 2, so 9000 again.
  if (attempt == 0) return std::chrono::milliseconds(0);
  std::size_t i = std::min<std::size_t>(attempt - 1, RETRY_DELAYS_MS.size() - 1);
  return std::chrono::milliseconds(RETRY_DELAYS_MS[i]);
}

void wait_before_attempt(std::uint32_t attempt) {
  if (attempt == 0) return;
  auto delay = retry_delay(attempt);
  Sleeper sleeper;
  {
    // The sleeper is copied under the lock and called after its release, so a long wait does not
    // hold up set_retry_sleeper.
    std::lock_guard lock(sleeper_mutex());
    sleeper = sleeper_slot();
  }
  if (sleeper)
    sleeper(delay);
  else
    std::this_thread::sleep_for(delay);
}

void set_retry_sleeper(Sleeper sleeper) {
  std::lock_guard lock(sleeper_mutex());
  sleeper_slot() = std::move(sleeper);
}

std::string status_text(long code) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03ld", code);
  // The phrase is null for a code without a standard text, hence the substitute below.
  const char* phrase = http_reason_phrase(code);
  return std::string(digits) + " " + (phrase ? phrase : "<unknown status code>");
}

Easy::Easy() {
  global_init();
  handle_ = curl_easy_init();
  // libcurl writes into this member for as long as the handle lives, which is one reason an Easy
  // cannot be copied.
  if (handle_) curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_);
}

Easy::~Easy() {
  // The handle goes first: libcurl does not copy the header list, so the list must outlive it.
  if (handle_) curl_easy_cleanup(handle_);
  curl_slist_free_all(headers_);
}

bool Easy::add_header(const std::string& line) {
  // On failure the append returns null and leaves the old list intact, so headers_ is replaced
  // only after the test and nothing is lost.
  curl_slist* next = curl_slist_append(headers_, line.c_str());
  if (!next) return false;
  headers_ = next;
  return curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers_) == CURLE_OK;
}

std::string Easy::describe(CURLcode code) const {
  // The error buffer holds the more specific text, but libcurl does not fill it for every failure;
  // the general text for the code stands in when it is empty.
  std::string text = error_[0] ? std::string(error_) : std::string(curl_easy_strerror(code));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string request_url(std::string_view url) {
  std::size_t b = 0, e = url.size();
  while (b < e && static_cast<unsigned char>(url[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(url[e - 1]) <= 0x20) --e;
  std::string text;
  for (char c : url.substr(b, e - b))
    if (c != '\t' && c != '\n' && c != '\r') text.push_back(c);

  std::size_t authority = text.find("://");
  if (authority == std::string::npos) return text;  // no host: the parser refuses it as it is
  // For http(s) a backslash before the query is a path separator, as the URL standard reads it.
  std::size_t start = text.find_first_of("/\\?#", authority + 3);
  // With nothing after the host there is nothing to encode.
  if (start == std::string::npos) return text;

  static constexpr char kHex[] = "0123456789ABCDEF";
  // The part only moves forward, from path to query to fragment. A second '?' in the query, or a
  // '?' or '#' in the fragment, is plain data.
  enum class Part { Path, Query, Fragment } part = Part::Path;
  std::string out = text.substr(0, start);
  for (std::size_t i = start; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (part == Part::Path && c == '?')
      part = Part::Query;
    else if (part != Part::Fragment && c == '#')
      part = Part::Fragment;
    if (part == Part::Path && c == '\\') c = '/';
    // '%' is not in the set, so an existing %20 is not encoded twice. A blank becomes %20, and an
    // é in UTF-8, the bytes C3 A9, becomes %C3%A9. Braces are encoded in the path only, a single
    // quote in the query only.
    bool encode = c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' ||
                  (part == Part::Path && (c == '`' || c == '{' || c == '}')) || (part == Part::Query && c == '\'') ||
                  (part == Part::Fragment && c == '`');
    if (encode) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

Status configure(Easy& easy, const std::string& url_text, long timeout_ms) {
  // The URL reaches libcurl as a C string, which would end at the NUL.
  if (url_text.find('\0') != std::string::npos) return err("URL contains a NUL byte");
  // A URL with a blank or an accented letter in its path is still a URL:
  // it goes out encoded, as any standard parser would send it.
  const std::string url = request_url(url_text);
  // Parse without guessing a scheme: only absolute URLs with a host are sent.
  CurlUrl parsed;
  if (!parsed) return err("out of memory");
  if (CURLUcode uc = parsed.parse(url); uc != CURLUE_OK) return err(std::string("invalid URL: ") + curl_url_strerror(uc));
  if (parsed.text(CURLUPART_HOST).empty()) return err("invalid URL: no host");

  CURL* h = easy.get();
  CURLcode rc = CURLE_OK;
  // After the first failure the remaining options are skipped, so rc keeps the first error.
  // curl_easy_setopt takes its value as a variadic argument, so numbers must be passed as long:
  // 1L, not 1.
  auto set = [&](CURLoption opt, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, opt, value);
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_TIMEOUT_MS, timeout_ms);
  // A server that sends nothing for a minute is given up, within the time-out.
  set(CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
  set(CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (rc != CURLE_OK) return err(curl_easy_strerror(rc));
  return ok_status();
}

bool valid_header_value(std::string_view value) {
  // Reading the bytes as unsigned lets values from 0x80 up pass; as signed chars they would be
  // negative and count as control characters.
  for (unsigned char c : value) {
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

size_t HeadTracker::callback(char* data, size_t size, size_t n, void* self) {
  auto* t = static_cast<HeadTracker*>(self);
  std::string_view line(data, size * n);
  // A status line opens a new answer, so the Content-Type of a redirect does not carry over to the
  // next hop. last_code stays until the new head is complete.
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    t->head_complete = false;
    t->content_type.clear();
    if (t->on_new_answer) t->on_new_answer();
  } else if (line == "\r\n" || line == "\n") {
    if (!t->head_complete) {
      t->head_complete = true;
      long code = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
      // For a 100 followed by a 200 only the 200 is recorded.
      if (code >= 200) t->last_code = code;  // interim 1xx heads do not count
    }
  } else if (!t->head_complete) {
    auto colon = line.find(':');
    if (colon != std::string_view::npos && ascii_lower(line.substr(0, colon)) == "content-type")
      t->content_type = std::string(trim_space(line.substr(colon + 1)));
  }
  // Any other count makes libcurl end the transfer with a write error.
  return size * n;
}

void HeadTracker::attach(CURL* handle) {
  easy = handle;
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HeadTracker::callback);
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
}

// A failed perform after a 302 gives false, since the next hop never answered. A failure after a
// complete 200 or 500 head gives true, even if the body was cut short. A 304 with a successful
// perform counts as an answer.
bool answered(const HeadTracker& heads, CURLcode rc) {
  if (heads.last_code == 0) return false;
  if (rc == CURLE_OK) return true;
  return !(heads.last_code >= 300 && heads.last_code < 400);
}

std::string body_text(std::string_view bytes, std::string_view content_type) {
  std::string charset = charset_of(content_type);
  if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
    gsize written = 0;
    // The conversion returns null for an unknown charset or for bytes that do not fit it; the
    // original bytes are then repaired as UTF-8 below.
    gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", charset.c_str(), nullptr,
                                 &written, nullptr);
    if (converted) {
      std::string out = make_valid_utf8(std::string_view(converted, written));
      g_free(converted);
      return out;
    }
  }
  return make_valid_utf8(bytes);
}

void emit_quietly(AppHandle& app, std::string_view event, const Json& payload) {
  try {
    app.emit(event, payload);
  } catch (...) {
    // An undeliverable event never fails a transfer.
  }
}

std::uint32_t streaming_percent(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  double p = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  // Converting a double that does not fit the integer type is undefined, so the range is limited
  // before the cast.
  p = std::clamp(p, 0.0, 4294967295.0);
  // 1 of 3 gives 33; a done equal to or beyond total gives 99, so this function never reports 100.
  return std::min<std::uint32_t>(static_cast<std::uint32_t>(p), 99);
}

}  // namespace belvaren::net
