// The answer to an upload's multipart POST: head lines up to the first empty
// line go through the head tracker, the rest is the body. The failure text
// of a non-2xx answer must be valid UTF-8 whatever the charset claims, and
// the url of a 2xx answer is found or refused with the command's texts.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "commands/net_client.hpp"
#include "commands/net_upload.hpp"
#include "fuzz_support.hpp"

using namespace belvaren;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // A real handle, as the tracker asks it for the status at the end of a head.
  static net::Easy easy;
  net::HeadTracker heads;
  heads.easy = easy.get();
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t end = input.find('\n', at);
    std::size_t len = end == std::string_view::npos ? input.size() - at : end - at + 1;
    std::string line(input.substr(at, len));
    at += len;
    net::HeadTracker::callback(line.data(), 1, line.size(), &heads);
    if (line == "\r\n" || line == "\n") break;
  }
  const std::string_view body = input.substr(at);

  const std::string text = net::body_text(body, heads.content_type);
  fuzz::check(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr), "the body text is UTF-8");

  auto url = net::upload_answer_url(body);
  if (url) {
    fuzz::check(g_utf8_validate(url.value().data(), static_cast<gssize>(url.value().size()), nullptr),
                "the url is UTF-8");
  } else {
    const std::string& e = url.error();
    fuzz::check(e == "Response missing 'url' field" || e.rfind("Failed to parse response: ", 0) == 0,
                "a refusal is one of the command's texts");
  }
  return 0;
}
