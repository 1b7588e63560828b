#pragma once
// The transfer client shared by upload, download and the probe: one libcurl
// easy handle per attempt, the retry policy, the status texts, URL and header
// checks, and the tracking of answer heads across redirects.
#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::net {

// Attempts after the first one: a transfer makes at most 4.
inline constexpr std::uint32_t MAX_RETRIES = 3;
inline constexpr std::array<std::uint64_t, 3> RETRY_DELAYS_MS{1000, 3000, 9000};
inline constexpr long kTransferTimeoutMs = 300'000;
// Below 1 byte a second for 60 seconds a transfer counts as stalled and ends.
inline constexpr long kLowSpeedBytesPerSecond = 1;
inline constexpr long kLowSpeedSeconds = 60;
inline constexpr std::size_t kPieceSize = 65'536;

// Wait before attempt n (n >= 1); beyond the table the last wait repeats.
std::chrono::milliseconds retry_delay(std::uint32_t attempt);

// Sleeps the wait before attempt n through the current sleeper.
void wait_before_attempt(std::uint32_t attempt);

// Replaces the sleeper of the waits between attempts (tests record the waits
// instead of sleeping them); an empty function restores the real sleep.
using Sleeper = std::function<void(std::chrono::milliseconds)>;
void set_retry_sleeper(Sleeper sleeper);

// "404 Not Found"; a code without a standard phrase gets "<unknown status code>".
std::string status_text(long code);

// Owns one easy handle and the header list set on it.
class Easy {
 public:
  Easy();
  ~Easy();
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;

  CURL* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Adds one request header line ("Name: value").
  bool add_header(const std::string& line);
  // The client's description of a failed perform.
  std::string describe(CURLcode code) const;

 private:
  CURL* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
};

// Settings common to every request: the URL, a whole-request time-out,
// redirects (at most 10), http and https only, TLS verification. The URL must
// be absolute with a host; no scheme is guessed. Fails with the client's text.
Status configure(Easy& easy, const std::string& url, long timeout_ms);

// The URL as a standard URL parser sends it: blanks and controls around it
// trimmed, tabs and line breaks dropped, and blanks, controls, non-ASCII
// bytes and the few reserved-for-nothing characters after the host
// percent-encoded (existing %XX escapes are kept), backslashes before the
// query read as "/". The host is left as it is.
std::string request_url(std::string_view url);

// Whether the text may be sent as a header value (no CR, LF, NUL or other
// control characters besides tab).
bool valid_header_value(std::string_view value);

// Follows the answer heads of one perform: redirects and interim answers
// complete heads too; the last complete one is the answer that counts.
struct HeadTracker {
  CURL* easy = nullptr;
  long last_code = 0;          // status of the last complete head (0: none)
  bool head_complete = false;  // the current answer's head has ended
  std::string content_type;    // of the current answer
  std::function<void()> on_new_answer;

  // For CURLOPT_HEADERFUNCTION with this as CURLOPT_HEADERDATA.
  static size_t callback(char* data, size_t size, size_t n, void* self);
  void attach(CURL* handle);
};

// Whether an answer that ended the request arrived: a complete head that is
// not a redirect being followed. After a failed perform a redirect head means
// the next hop gave no answer.
bool answered(const HeadTracker& heads, CURLcode rc);

// Body bytes as UTF-8 text, decoded by the charset of the Content-Type (UTF-8
// when none or unknown); invalid sequences become U+FFFD.
std::string body_text(std::string_view bytes, std::string_view content_type);

// Sends an event; a failure to deliver never reaches the caller.
void emit_quietly(AppHandle& app, std::string_view event, const Json& payload);

// Integer percentage of done/total: the double ratio times 100, clamped to
// 0..4294967295 before truncation, then capped at 99.
std::uint32_t streaming_percent(std::uint64_t done, std::uint64_t total);

}  // namespace belvaren::net
