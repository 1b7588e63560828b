/*
 * Sends a local file to the service as a multipart form and returns the URL found in the answer.
 * upload_file checks the address, opens and examines the file, and then runs attempts that all
 * read from the one descriptor. In each attempt libcurl pulls the file through FileSource, which
 * loads a piece at a time and reports it through Progress. Retry outcomes go round the loop again,
 * while Fail and Done end it.
 */
#include "commands/net_upload.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "commands/net_bounds.hpp"
#include "commands/net_client.hpp"
#include "lib/os_error.hpp"
#include "lib/path_text.hpp"
#include "lib/unique_fd.hpp"
#include "media/mime.hpp"

namespace belvaren::net {

namespace {

// Ties events to one upload by id; total stays at the size found when the file was opened.
struct Progress {
  AppHandle& app;
  std::string id;
  std::uint64_t total;

  void emit(std::uint64_t loaded, std::uint32_t percent) const {
    Json p = Json::object();
    p["id"] = id;
    p["loaded"] = loaded;
    p["total"] = total;
    p["percent"] = percent;
    emit_quietly(app, "net:upload-progress", p);
  }
};

// The file part's body: read from disk one 64 KiB piece at a time as the
// client asks for it, so memory stays at one piece whatever the file size.
struct FileSource {
  FileSource(int f, std::uint64_t s, const Progress& p) : fd(f), size(s), progress(p) {}

  int fd;
  std::uint64_t size;
  const Progress& progress;
  // Bytes loaded so far in this attempt. A retry starts a new FileSource at 0, so the reported
  // progress can go back.
  std::atomic<std::uint64_t> sent{0};
  std::uint64_t next_offset = 0;
  std::vector<char> piece = std::vector<char>(kPieceSize);
  std::size_t piece_len = 0;
  std::size_t piece_pos = 0;
  std::string error;

  // A piece is counted and reported when the client takes it for sending.
  void track(std::size_t len) {
    std::uint64_t loaded = sent.fetch_add(len) + len;
    progress.emit(loaded, streaming_percent(loaded, size));
  }

  // Loads the next piece and reports it. The last one is shorter: 150,000 bytes are read as
  // 65,536, 65,536 and 18,928. The caller makes sure that next_offset is below size, so len is not
  // zero.
  bool load_piece() {
    std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(kPieceSize, size - next_offset));
    std::size_t got = 0;
    while (got < len) {
      // pread takes an explicit offset and leaves the descriptor's own position alone, so a new
      // attempt can start at 0 without rewinding the shared descriptor.
      ssize_t r = ::pread(fd, piece.data() + got, len - got, static_cast<off_t>(next_offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        error = "failed to read the file: " + errno_message(errno);
        return false;
      }
      // The form part was announced with the size measured earlier, so a file that ends early
      // cannot fill it and the transfer is aborted.
      if (r == 0) {
        error = "the file became shorter while it was being sent";
        return false;
      }
      got += static_cast<std::size_t>(r);
    }
    next_offset += len;
    piece_len = len;
    piece_pos = 0;
    track(len);
    return true;
  }

  static size_t read(char* buffer, size_t size, size_t n, void* self) {
    auto* s = static_cast<FileSource*>(self);
    // A new piece is loaded only when the current one is used up. Returning 0 tells libcurl that
    // the body is complete; bytes added to the file after it was measured are not sent.
    if (s->piece_pos == s->piece_len) {
      if (s->next_offset >= s->size) return 0;
      if (!s->load_piece()) return CURL_READFUNC_ABORT;
    }
    // libcurl may offer less room than a piece holds; piece_pos remembers where the next call goes
    // on.
    std::size_t count = std::min(size * n, s->piece_len - s->piece_pos);
    std::memcpy(buffer, s->piece.data() + s->piece_pos, count);
    s->piece_pos += count;
    return count;
  }

  // The client rewinds when it must send the body again (a 307/308 redirect).
  static int seek(void* self, curl_off_t offset, int origin) {
    auto* s = static_cast<FileSource*>(self);
    if (origin != SEEK_SET || offset < 0 || static_cast<std::uint64_t>(offset) > s->size) return CURL_SEEKFUNC_FAIL;
    s->next_offset = static_cast<std::uint64_t>(offset);
    // Making both equal marks the piece as used up, so the next read loads from the new offset.
    // sent moves with it and progress counts from there again.
    s->piece_len = s->piece_pos = 0;
    s->sent.store(s->next_offset);
    return CURL_SEEKFUNC_OK;
  }
};

// Has to return the full count, since anything else makes libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(data, size * n);
  return size * n;
}

// Metadata members in ascending byte order of their names; strings as they
// are, anything else as compact JSON with nested members sorted too.
std::vector<std::pair<std::string, std::string>> metadata_fields(const std::optional<Json>& metadata) {
  std::vector<std::pair<std::string, std::string>> fields;
  // Metadata that is absent or not an object adds no form fields.
  if (!metadata || !metadata->is_object()) return fields;
  for (const auto& [key, value] : metadata->items()) {
    if (value.is_string())
      fields.emplace_back(key, value.get<std::string>());
    else
      fields.emplace_back(key, nlohmann::json::parse(value.dump()).dump());
  }
  std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return fields;
}

// Owns the form and frees it on each way out of an attempt. It must be declared after the easy
// handle, so that it is freed before the handle is.
struct MimeHandle {
  curl_mime* mime;
  explicit MimeHandle(CURL* easy) : mime(curl_mime_init(easy)) {}
  ~MimeHandle() { curl_mime_free(mime); }
};

// What one attempt came to.
struct AttemptOutcome {
  enum Kind { Retry, Fail, Done } kind;
  std::string text;  // last error (Retry) or the command's error (Fail)
  Json value;        // Done
};

std::int64_t unix_millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string upload_file_name(std::string_view path) {
  std::string_view last = last_path_component(path);
  // A path without a usable last name still needs a file name for the form, so a fixed one stands
  // in.
  if (last.empty() || last == "..") return "upload";
  return std::string(last);
}

Result<std::string> upload_answer_url(std::string_view body) {
  Json answer;
  try {
    answer = Json::parse(body);
  } catch (const std::exception& e) {
    return err(std::string("Failed to parse response: ") + e.what());
  }
  // A valid answer that is not an object, such as a list, is sent to end() and gets the same error
  // as an object without "url".
  auto url = answer.is_object() ? answer.find("url") : answer.end();
  if (url == answer.end() || !url->is_string()) return err("Response missing 'url' field");
  return url->get<std::string>();
}

Result<Json> upload_file(AppHandle& app, const std::string& local_path, const std::string& upload_url,
                         const std::string& auth_token, const std::optional<Json>& metadata,
                         const std::optional<std::string>& upload_id) {
  // Without an id from the caller, one is made from the current time in milliseconds.
  const std::string id = upload_id ? *upload_id : "upload-" + std::to_string(unix_millis());
  // Taken once, before the attempts, so the reported duration includes failed tries and the waits
  // between them.
  const auto start = std::chrono::steady_clock::now();

  auto read_failure = [&](const std::string& why) { return err("Failed to read file '" + local_path + "': " + why); };
  if (local_path.find('\0') != std::string::npos) return read_failure("path contains a NUL byte");
  // Where the file goes is checked before anything of it is read.
  bounds::AddressGuard guard(bounds::allowed_origins(app), bounds::AddressGuard::Mode::ServiceOnly);
  if (upload_url.find('\0') != std::string::npos) return err("Invalid URL: contains a NUL byte");
  if (auto refused = guard.check_url(upload_url); !refused.empty()) return err(std::move(refused));
  auto readable = bounds::readable_input(app, local_path);
  if (!readable) return read_failure(readable.error());
  // Non-blocking open: a FIFO must not hold the call before it is refused.
  UniqueFd file(::open(readable->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!file) return read_failure(errno_message(errno));
  struct stat st {};
  // Examines the opened descriptor, not the path, so the type and size belong to the very file
  // that will be read even if the path is replaced meanwhile.
  if (::fstat(file.get(), &st) != 0) return read_failure(errno_message(errno));
  if (S_ISDIR(st.st_mode)) return read_failure(errno_message(EISDIR));
  if (!S_ISREG(st.st_mode)) return read_failure(bounds::kNotRegular);
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (size == 0) return err("Cannot upload empty file");

  const std::string file_name = upload_file_name(local_path);
  const std::string mime_type = media::mime_type_for_path(local_path);
  const auto fields = metadata_fields(metadata);
  const Progress progress{app, id, size};
  // Announces the upload before the first request, so a listener knows the id and total from the
  // start.
  progress.emit(0, 0);

  auto attempt = [&]() -> AttemptOutcome {
    Easy easy;
    if (!easy) return {AttemptOutcome::Fail, "HTTP client error: failed to create a libcurl handle", {}};
    // Declared before the form, which holds a pointer to it, so it outlives the form. A fresh one
    // per attempt starts again at the first byte.
    FileSource source{file.get(), size, progress};
    MimeHandle form(easy.get());
    if (!form.mime) return {AttemptOutcome::Fail, "HTTP client error: failed to create a multipart form", {}};

    curl_mimepart* part = curl_mime_addpart(form.mime);
    CURLcode rc = part ? curl_mime_name(part, "file") : CURLE_OUT_OF_MEMORY;
    if (rc == CURLE_OK) rc = curl_mime_filename(part, file_name.c_str());
    if (rc == CURLE_OK)
      rc = curl_mime_data_cb(part, static_cast<curl_off_t>(size), &FileSource::read, &FileSource::seek, nullptr,
                             &source);
    if (rc != CURLE_OK) return {AttemptOutcome::Fail, std::string("HTTP client error: ") + curl_easy_strerror(rc), {}};
    rc = curl_mime_type(part, mime_type.c_str());
    if (rc != CURLE_OK) return {AttemptOutcome::Fail, std::string("Invalid MIME type: ") + curl_easy_strerror(rc), {}};

    // curl_mime_name and curl_mime_data copy their input, so the strings need not outlive the
    // call.
    auto add_text = [&](const std::string& name, const std::string& text) {
      curl_mimepart* p = curl_mime_addpart(form.mime);
      CURLcode r = p ? curl_mime_name(p, name.c_str()) : CURLE_OUT_OF_MEMORY;
      if (r == CURLE_OK) r = curl_mime_data(p, text.data(), text.size());
      return r;
    };
    rc = add_text("fileName", file_name);
    for (const auto& [name, text] : fields) {
      // After the first error the remaining fields are skipped and rc keeps that error for the
      // check below.
      if (rc == CURLE_OK) rc = add_text(name, text);
    }
    if (rc != CURLE_OK) return {AttemptOutcome::Fail, std::string("HTTP client error: ") + curl_easy_strerror(rc), {}};

    if (auto st = configure(easy, upload_url, kTransferTimeoutMs); !st)
      return {AttemptOutcome::Retry, "Request error: " + st.error(), {}};
    if (!valid_header_value(auth_token))
      return {AttemptOutcome::Retry, "Request error: invalid Authorization header value", {}};
    // No "Expect: 100-continue" round trip before large bodies.
    if (!easy.add_header("Authorization: Bearer " + auth_token) || !easy.add_header("Expect:"))
      return {AttemptOutcome::Fail, "HTTP client error: failed to set the request headers", {}};
    curl_easy_setopt(easy.get(), CURLOPT_MIMEPOST, form.mime);

    std::string body;
    HeadTracker heads;
    // Each new answer head empties the text, so the body of a redirect is not joined to that of
    // the final answer.
    heads.on_new_answer = [&body] { body.clear(); };
    heads.attach(easy.get());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &body);

    guard.attach(easy.get());
    rc = curl_easy_perform(easy.get());
    if (!guard.refusal().empty()) return {AttemptOutcome::Fail, guard.refusal(), {}};
    if (!answered(heads, rc)) {
      // A read error in FileSource reaches libcurl only as an abort, so its own message is
      // preferred as the more exact one.
      std::string why = !source.error.empty() ? source.error : easy.describe(rc);
      return {AttemptOutcome::Retry, "Request error: " + why, {}};
    }
    const long code = heads.last_code;
    if (code < 200 || code > 299) {
      // The body of a failed answer goes into the error message, but only if it arrived whole.
      std::string text = rc == CURLE_OK ? body_text(body, heads.content_type) : std::string();
      return {AttemptOutcome::Retry, "HTTP " + status_text(code) + ": " + text, {}};
    }

    progress.emit(size, 100);
    // From a success status onwards errors are Fail, not Retry, so a file the server has already
    // accepted is not sent a second time.
    if (rc != CURLE_OK) return {AttemptOutcome::Fail, "Failed to parse response: " + easy.describe(rc), {}};
    auto remote_url = upload_answer_url(body);
    if (!remote_url) return {AttemptOutcome::Fail, remote_url.error(), {}};
    auto elapsed = std::chrono::steady_clock::now() - start;
    Json result = Json::object();
    result["remoteUrl"] = std::move(remote_url).value();
    result["fileSize"] = size;
    result["uploadDurationMs"] =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
    return {AttemptOutcome::Done, {}, std::move(result)};
  };

  std::string last_error;
  // Runs up to MAX_RETRIES + 1 times, as the first try is not a retry. Only the error of the last
  // attempt reaches the caller.
  for (std::uint32_t n = 0; n <= MAX_RETRIES; ++n) {
    wait_before_attempt(n);
    AttemptOutcome outcome = attempt();
    if (outcome.kind == AttemptOutcome::Done) return std::move(outcome.value);
    if (outcome.kind == AttemptOutcome::Fail) return err(std::move(outcome.text));
    last_error = std::move(outcome.text);
  }
  return err("Upload failed after " + std::to_string(MAX_RETRIES) + " retries: " + last_error);
}

}  // namespace belvaren::net
