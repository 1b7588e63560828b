#pragma once
// net_download_file: a remote file to the local disk with a bearer token,
// progress events and retries, answered from the media records when the
// recorded file still exists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/queries.hpp"
#include "framework/app.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::net {

inline constexpr const char* kMediaCacheFolder = "media_cache";
inline constexpr const char* kPartialSuffix = ".tmp-download";

// Answers {localPath, sizeBytes, wasCached}.
Result<Json> download_file(AppHandle& app, db::DbState& state, const std::string& url, const std::string& auth_token,
                           const std::optional<std::string>& dest_path);

// SipHash-1-3, zero key, over the bytes followed by 0xFF.
std::uint64_t url_hash(std::string_view url);

// "<16 hex digits>.<extension>" for a download without a destination. The
// extension comes from the URL's last path segment (before any "?") and is
// cut to its leading letters and digits (at most 32); "bin" when the segment
// has none or nothing safe is left; a segment ending in "." gives "".
std::string media_cache_file_name(std::string_view url);

}  // namespace belvaren::net
