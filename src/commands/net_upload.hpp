#pragma once
// net_upload_file: one local file as a multipart POST with a bearer token,
// streamed from disk, with progress events and retries.
#include <optional>
#include <string>
#include <string_view>

#include "framework/app.hpp"
#include "framework/json.hpp"
#include "framework/result.hpp"

namespace belvaren::net {

// Answers {remoteUrl, fileSize, uploadDurationMs}.
Result<Json> upload_file(AppHandle& app, const std::string& local_path, const std::string& upload_url,
                         const std::string& auth_token, const std::optional<Json>& metadata,
                         const std::optional<std::string>& upload_id);

// The string member "url" of a 2xx answer's body, or the command's error text.
Result<std::string> upload_answer_url(std::string_view body);

// Last component of a path, "/" and "\" both separating; "upload" when none.
std::string upload_file_name(std::string_view path);

}  // namespace belvaren::net
