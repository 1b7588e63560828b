#pragma once
// What a page may make the transfer and media commands touch: which local
// files they may read, where a download may be written, and which addresses
// a transfer may reach.
#include <curl/curl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app.hpp"
#include "framework/result.hpp"

namespace belvaren::bounds {

// The service origins a transfer may reach even on a loopback or private
// address, and the only ones an upload may go to. Registered in the state
// registry to replace the build's own (tests run loopback servers).
struct AllowedOrigins {
  std::vector<std::string> urls;
};

// The origin of the build's API_URL, else the development service's.
std::string configured_service_origin();
// The registered origins when there are any, else the configured one; each as origin_of gives it.
std::vector<std::string> allowed_origins(AppHandle& app);

// "scheme://host:port" of an absolute http(s) URL (lower case, default port
// written out); none for anything else.
std::optional<std::string> origin_of(std::string_view url);

enum class AddressKind { Public, Loopback, LinkLocal, Private, Unspecified, Invalid };
// Kind of a numeric IPv4 or IPv6 address (IPv4-mapped IPv6 counts as its IPv4).
AddressKind classify_address(std::string_view ip);
// "127.0.0.1 is a loopback address"; empty for a public one.
std::string address_refusal(std::string_view ip);

// Whether the environment names a proxy that the HTTP client would use
// (http_proxy, https_proxy, all_proxy, in either case where it reads both).
bool environment_proxy();

// Follows one transfer's connections (every redirect hop included) and stops
// it before a request is sent where the rules forbid: uploads only to the
// allowed origins; other transfers anywhere public and to the allowed origins.
class AddressGuard {
 public:
  enum class Mode { ServiceOnly, PublicOrService };
  AddressGuard(std::vector<std::string> origins, Mode mode)
      : origins_(std::move(origins)), mode_(mode), proxied_(environment_proxy()) {}
  // Installs the check on the handle; it must outlive the transfer.
  void attach(CURL* easy);
  // Why the check stopped the transfer; empty when it did not.
  const std::string& refusal() const { return refusal_; }
  // The same rules for a URL before anything is sent: what can be told from
  // its text (origin, numeric host). Empty when it may go on.
  std::string check_url(std::string_view url) const;

 private:
  static int on_connected(void* self, char* primary_ip, char* local_ip, int primary_port, int local_port);
  // Through a proxy the connection's address is the proxy's: the target's
  // own name is resolved here and each of its addresses judged instead.
  std::string target_refusal(const std::string& url) const;
  bool allowed_origin(const std::optional<std::string>& origin) const;
  std::string service_only_refusal() const;

  std::vector<std::string> origins_;
  Mode mode_;
  bool proxied_;
  CURL* easy_ = nullptr;
  std::string refusal_;
};

// Refusal details for a file a page names as something to read.
inline constexpr const char* kOutsideReadable =
    "the path lies outside the folders this application may read (its own folders, its temporary folder and the "
    "download folder)";
inline constexpr const char* kNotRegular = "not a regular file";

// The physical path (links followed) of a file that an upload or a media
// command may read: inside the application's folders (never its database),
// its own temporary folder or the user's download folder, and a regular file
// (or a folder) when it exists. A missing file inside those folders passes,
// so the caller reports it as before; outside them, missing or not, the same
// refusal. The error is a detail for the caller's own prefix.
Result<std::filesystem::path> readable_input(AppHandle& app, const std::string& path);

// A download destination: its physical path, inside the application's
// downloaded-media folder or the user's download folder, and not a folder.
struct Destination {
  std::filesystem::path path;
  // Outside the media folder a file already there is the user's: the
  // download takes a free name beside it instead of replacing it.
  bool keep_existing = false;
};
Result<Destination> download_destination(AppHandle& app, const std::string& path);

}  // namespace belvaren::bounds
