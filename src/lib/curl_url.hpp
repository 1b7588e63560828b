#pragma once
// One parse of an address with curl's own parser, so that what is checked is
// what curl will fetch.
#include <curl/curl.h>

#include <optional>
#include <string>
#include <string_view>

namespace belvaren {

class CurlUrl {
 public:
  CurlUrl() : handle_(curl_url()) {}
  ~CurlUrl() { curl_url_cleanup(handle_); }
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;

  // CURLUE_OK once the address is parsed (curl_url_set's flags).
  CURLUcode parse(std::string_view url, unsigned flags = 0) {
    if (!handle_) return CURLUE_OUT_OF_MEMORY;
    return curl_url_set(handle_, CURLUPART_URL, std::string(url).c_str(), flags);
  }
  // A part, or none when the address has none (curl_url_get's flags).
  std::optional<std::string> part(CURLUPart what, unsigned flags = 0) const {
    char* out = nullptr;
    if (!handle_ || curl_url_get(handle_, what, &out, flags) != CURLUE_OK || !out) return std::nullopt;
    std::string s(out);
    curl_free(out);
    return s;
  }
  // The same, empty when missing.
  std::string text(CURLUPart what, unsigned flags = 0) const { return part(what, flags).value_or(std::string()); }
  void clear(CURLUPart what) {
    if (handle_) curl_url_set(handle_, what, nullptr, 0);
  }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  CURLU* handle_;
};

}  // namespace belvaren
