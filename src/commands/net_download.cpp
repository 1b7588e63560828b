/*
 * Fetches a URL into a local file with libcurl and records it in the media_cache table, so that a
 * later call for the same URL can be answered from disk. download_file asks look_up first, then
 * checks the address, picks the target, takes that target's lock and starts its attempts. In each
 * attempt libcurl hands body bytes to Sink, which gathers them into pieces, writes them to a
 * partial file and sends progress events. The finished partial file is renamed to the target
 * before the row is written, so a new row names a complete file.
 */
#include "commands/net_download.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "commands/net_bounds.hpp"
#include "commands/net_client.hpp"
#include "lib/os_error.hpp"
#include "db/cache_ops.hpp"
#include "framework/downloads.hpp"
#include "lib/siphash.hpp"
#include "media/mime.hpp"

namespace belvaren::net {

namespace {

namespace fs = std::filesystem;

// Text of the extension as the rule names it; nullopt when there is none.
std::optional<std::string_view> url_extension(std::string_view url) {
  std::string_view path = url.substr(0, url.find('?'));
  std::string_view last;
  bool dotdot = false;
  std::size_t i = 0;
  // The bound is inclusive because a trailing slash leaves i equal to the size, which is still a
  // valid start for substr and gives an empty part. Once no separator is left, j is the size and i
  // becomes one more, which ends the loop.
  while (i <= path.size()) {
    std::size_t j = path.find_first_of("/\\", i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    // Empty and "." parts are passed over, so "/a/b.png/" still ends in "b.png". A ".." in last
    // place names no file and gives nullopt, while an ordinary part after it sets dotdot back to
    // false.
    if (!part.empty() && part != ".") {
      last = part;
      dotdot = part == "..";
    }
    i = j + 1;
  }
  if (last.empty() || dotdot) return std::nullopt;
  std::size_t dot = last.rfind('.');
  // A leading dot does not start an extension, so ".profile" gives nullopt. A trailing dot gives
  // an empty text instead, which media_cache_file_name tells apart from nullopt.
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  return last.substr(dot + 1);
}

// One transfer at a time per target inside the process, so two downloads to
// one file never share its partial file.
class TargetLocks {
 public:
  // Hands out the mutex for a key without locking it. The caller locks it after mutex_ has been
  // released, so waiting for one busy target does not hold up downloads to others.
  std::shared_ptr<std::mutex> lock_for(const std::string& key) {
    std::lock_guard guard(mutex_);
    // The map holds only weak pointers, so an entry expires when the last download using its mutex
    // returns. Sweeping on each call keeps the map from growing with every target ever used.
    for (auto it = locks_.begin(); it != locks_.end();) {
      if (it->second.expired())
        it = locks_.erase(it);
      else
        ++it;
    }
    auto& slot = locks_[key];
    // A live mutex is shared with whoever holds it now. A new slot, whose weak pointer is empty,
    // gets a fresh mutex.
    auto m = slot.lock();
    if (!m) {
      m = std::make_shared<std::mutex>();
      slot = m;
    }
    return m;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<std::mutex>> locks_;
};

// One instance serves the whole process; the exclusion works only if every download asks the same
// map.
TargetLocks& target_locks() {
  static TargetLocks locks;
  return locks;
}

// Different spellings of one path must give one key, or they would get separate locks:
// "/a/b/../c.bin" and "/a/c.bin" both become "/a/c.bin". If the absolute path cannot be found, the
// text is used as given.
std::string target_key(const std::string& target) {
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(target), ec);
  return ec ? target : abs.lexically_normal().string();
}

// Runs a statement whose outcome does not matter to the download.
void run_ignored(sqlite3* db, const char* sql, const std::vector<std::optional<std::string>>& texts) {
  auto s = db::prepare(db, sql);
  if (!s) return;
  // SQLite numbers parameters from 1, so texts[0] goes to ?1. An empty optional is bound as NULL.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& t = texts[i];
    if (t)
      sqlite3_bind_text(s->get(), static_cast<int>(i + 1), t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(s->get(), static_cast<int>(i + 1));
  }
  (void)sqlite3_step(s->get());
}

// Gives nullopt when the time cannot be formatted; callers then leave out the write that needs it.
std::optional<std::string> now_text() {
  auto t = db::rfc3339_utc(std::chrono::system_clock::now());
  if (!t) return std::nullopt;
  return std::move(t).value();
}

Json download_result(const std::string& path, std::uint64_t size, bool cached) {
  Json j = Json::object();
  j["localPath"] = path;
  j["sizeBytes"] = size;
  j["wasCached"] = cached;
  return j;
}

// The look-up: a recorded file that still exists answers the call.
Result<std::optional<Json>> look_up(db::DbState& state, const std::string& url) {
  return state.with_connection([&](sqlite3* db) -> Result<std::optional<Json>> {
    std::optional<std::pair<std::string, std::int64_t>> record;
    {
      auto s = db::prepare(db, "SELECT local_path, size_bytes FROM media_cache WHERE url = ?1");
      if (!s) return err(s.error());
      sqlite3_bind_text(s->get(), 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
      // Column types are checked because SQLite can store other types than the declared ones. A
      // row with a NULL path or a non-integer size counts as no record, and the call goes on to
      // download.
      if (sqlite3_step(s->get()) == SQLITE_ROW && sqlite3_column_type(s->get(), 0) == SQLITE_TEXT &&
          sqlite3_column_type(s->get(), 1) == SQLITE_INTEGER) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s->get(), 0));
        std::string path(text, static_cast<std::size_t>(sqlite3_column_bytes(s->get(), 0)));
        record.emplace(std::move(path), sqlite3_column_int64(s->get(), 1));
      }
    }
    if (!record) return std::optional<Json>();
    std::error_code ec;
    // With an error code exists() does not throw but returns false, so a path that cannot be
    // examined is handled like a missing file.
    if (fs::exists(fs::path(record->first), ec)) {
      if (auto now = now_text())
        run_ignored(db, "UPDATE media_cache SET last_accessed_at = ?1 WHERE url = ?2", {*now, url});
      return std::optional<Json>(download_result(record->first, static_cast<std::uint64_t>(record->second), true));
    }
    // The file is gone, so its row is dropped and the empty answer makes download_file fetch the
    // URL again.
    run_ignored(db, "DELETE FROM media_cache WHERE url = ?1", {url});
    return std::optional<Json>();
  });
}

Result<std::string> default_target(AppHandle& app, const std::string& url) {
  auto dir = app.app_data_dir();
  if (!dir) return std::move(dir).take_error();
  fs::path folder = *dir / kMediaCacheFolder;
  std::error_code ec;
  // An already existing folder is not an error here. The check that follows makes sure the name
  // really is a directory before a file path is built under it.
  fs::create_directories(folder, ec);
  if (!ec && !fs::is_directory(folder, ec)) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) return err("Failed to create cache dir: " + ec.message());
  std::string target = (folder / media_cache_file_name(url)).string();
  // The path is returned in JSON and stored as SQLite text, so it has to be valid UTF-8.
  if (!g_utf8_validate(target.data(), static_cast<gssize>(target.size()), nullptr)) return err("Invalid cache path");
  return target;
}

// The body of one 2xx answer, written to the partial file in 64 KiB pieces.
struct Sink {
  // Keeps references to the caller's objects, so these must outlive the transfer. One Sink belongs
  // to one attempt: its counters start at zero, and its destructor closes the file when the
  // attempt ends early.
  Sink(AppHandle& a, const std::string& u, const std::string& p, HeadTracker& h, CURL* e)
      : app(a), url(u), partial(p), heads(h), easy(e) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  AppHandle& app;
  const std::string& url;
  const std::string& partial;
  HeadTracker& heads;
  CURL* easy;

  int fd = -1;
  // Body length announced by the server, or 0 when unknown; with 0 no progress is sent while
  // streaming.
  std::uint64_t declared = 0;
  std::uint64_t written = 0;
  std::uint64_t at_last_event = 0;
  std::vector<char> buffer = std::vector<char>(kPieceSize);
  std::size_t buffered = 0;
  std::optional<std::string> fatal;  // ends the command

  ~Sink() {
    if (fd >= 0) ::close(fd);
  }

  // Called on the first body bytes and again after the transfer, and does nothing once the file is
  // open. O_TRUNC throws away what an earlier attempt left behind. Content-Length is read here
  // because the head of the final answer has arrived by then.
  bool open() {
    if (fd >= 0) return true;
    // Never through a link planted at the partial file's name.
    fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      fatal = "Failed to create temp file: " + errno_message(errno);
      return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    declared = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    return true;
  }

  bool write_piece(const char* data, std::size_t len) {
    std::size_t done = 0;
    // write() may take fewer bytes than offered or be interrupted by a signal, so the loop goes on
    // from the bytes already written.
    while (done < len) {
      ssize_t r = ::write(fd, data + done, len - done);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        fatal = "Write error: " + errno_message(errno);
        return false;
      }
      done += static_cast<std::size_t>(r);
    }
    written += len;
    // Each full piece meets this threshold. A shorter last piece does not, and the closing 100
    // percent event comes from download_file.
    if (declared != 0 && written - at_last_event >= kPieceSize) {
      Json p = Json::object();
      p["url"] = url;
      p["loaded"] = written;
      p["total"] = declared;
      p["percent"] = streaming_percent(written, declared);
      emit_quietly(app, "net:download-progress", p);
      at_last_event = written;
    }
    return true;
  }

  // Regroups libcurl's chunks into full pieces. With 1,000 bytes buffered and 150,000 arriving,
  // 64,536 fill the buffer and are written, 65,536 go straight from the incoming data without a
  // copy, and 19,928 stay buffered. finish() has to write that rest.
  bool take(const char* data, std::size_t len) {
    while (len > 0) {
      if (buffered == 0 && len >= kPieceSize) {
        if (!write_piece(data, kPieceSize)) return false;
        data += kPieceSize;
        len -= kPieceSize;
        continue;
      }
      std::size_t n = std::min(len, kPieceSize - buffered);
      std::memcpy(buffer.data() + buffered, data, n);
      buffered += n;
      data += n;
      len -= n;
      if (buffered == kPieceSize) {
        buffered = 0;
        if (!write_piece(buffer.data(), kPieceSize)) return false;
      }
    }
    return true;
  }

  // Writes the last piece, puts the file on disk and closes it.
  bool finish() {
    if (!open()) return false;
    if (buffered > 0) {
      std::size_t n = buffered;
      buffered = 0;
      if (!write_piece(buffer.data(), n)) return false;
    }
    // On disk before the rename puts it in place of the file it replaces: after a power
    // cut the name holds the old file or the whole new one, never an empty one.
    if (::fdatasync(fd) != 0 && errno != EINVAL) {
      fatal = "Flush error: " + errno_message(errno);
      return false;
    }
    int rc = ::close(fd);
    // Cleared before rc is examined, so the destructor cannot close the same number again, even
    // when close() reported an error.
    fd = -1;
    if (rc != 0) {
      fatal = "Flush error: " + errno_message(errno);
      return false;
    }
    return true;
  }

  // libcurl's write callback. Returning a count other than the one offered makes libcurl stop with
  // a write error, which is how both a failed status and a disk error end the transfer.
  static size_t receive(char* data, size_t size, size_t n, void* self) {
    auto* s = static_cast<Sink*>(self);
    const long code = s->heads.last_code;
    if (code >= 300 && code < 400) return size * n;  // body of a redirect being followed
    if (code < 200 || code > 299) return 0;          // a failed answer's body is not read
    if (!s->open()) return 0;
    return s->take(data, size * n) ? size * n : 0;
  }
};

// Retry lets the loop try again and keeps text as the last error, Fail ends the command with text,
// and Done means the file is in place.
struct AttemptOutcome {
  enum Kind { Retry, Fail, Done } kind;
  std::string text;
};

}  // namespace

std::uint64_t url_hash(std::string_view url) {
  std::string data(url);
  data.push_back('\xff');
  return siphash<1, 3>(data, 0, 0);
}

std::string media_cache_file_name(std::string_view url) {
  char hex[17];
  // Pads to 16 digits, which with the closing NUL fill the 17 bytes: a hash of 0x1a is written as
  // "000000000000001a".
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(url_hash(url)));
  std::string ext = "bin";
  if (auto raw = url_extension(url)) {
    // Only letters and digits reach the file name, whatever the URL holds.
    std::size_t n = 0;
    while (n < raw->size() && n < 32 && g_ascii_isalnum((*raw)[n])) ++n;
    // Three cases: "file." has an empty extension and keeps it empty, "a.g-z" is cut to "g", and
    // "a.-z" has no leading letter or digit, so "bin" stays.
    if (raw->empty())
      ext.clear();
    else if (n > 0)
      ext = std::string(raw->substr(0, n));
  }
  return std::string(hex) + "." + ext;
}

Result<Json> download_file(AppHandle& app, db::DbState& state, const std::string& url, const std::string& auth_token,
                           const std::optional<std::string>& dest_path) {
  // A NUL would cut the URL or path short below the point where it was checked.
  if (url.find('\0') != std::string::npos) return err("Invalid URL: contains a NUL byte");
  if (dest_path && dest_path->find('\0') != std::string::npos)
    return err("Invalid destination path: contains a NUL byte");

  // A hit returns before the address check and the lock, and dest_path plays no part in it: the
  // answer names the recorded file.
  auto cached = look_up(state, url);
  if (!cached) return std::move(cached).take_error();
  if (*cached) return std::move(**cached);

  // Where it comes from and where it goes are checked before any request.
  bounds::AddressGuard guard(bounds::allowed_origins(app), bounds::AddressGuard::Mode::PublicOrService);
  // Comes before the target is chosen, so a refused URL does not even create the cache folder.
  if (auto refused = guard.check_url(url); !refused.empty()) return err(std::move(refused));
  std::string target;
  bool keep_existing = false;
  if (dest_path) {
    auto dest = bounds::download_destination(app, *dest_path);
    if (!dest) return std::move(dest).take_error();
    target = dest->path.string();
    keep_existing = dest->keep_existing;
  } else {
    auto t = default_target(app, url);
    if (!t) return std::move(t).take_error();
    target = std::move(t).value();
  }
  const std::string partial = target + kPartialSuffix;

  // The shared pointer is declared before the guard, so the guard unlocks first and the mutex
  // still exists at that moment. The lock lasts until the function returns, which covers the
  // rename and the database row.
  auto target_mutex = target_locks().lock_for(target_key(target));
  std::lock_guard target_guard(*target_mutex);

  std::uint64_t size = 0;
  auto attempt = [&]() -> AttemptOutcome {
    Easy easy;
    if (!easy) return {AttemptOutcome::Fail, "HTTP client error: failed to create a libcurl handle"};
    if (auto st = configure(easy, url, kTransferTimeoutMs); !st)
      return {AttemptOutcome::Retry, "Request error: " + st.error()};
    if (!valid_header_value(auth_token))
      return {AttemptOutcome::Retry, "Request error: invalid Authorization header value"};
    if (!easy.add_header("Authorization: Bearer " + auth_token))
      return {AttemptOutcome::Fail, "HTTP client error: failed to set the request headers"};
    // Large receive pieces; the file still gets them in 64 KiB writes.
    curl_easy_setopt(easy.get(), CURLOPT_BUFFERSIZE, 256L * 1024L);

    // The guard also stays with the handle during the transfer. Its refusal is looked at first
    // afterwards, so the caller gets that reason and not libcurl's general error.
    guard.attach(easy.get());
    HeadTracker heads;
    heads.attach(easy.get());
    // Declared after easy and heads because it refers to both, and so it is destroyed before them.
    Sink sink{app, url, partial, heads, easy.get()};
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Sink::receive);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);

    CURLcode rc = curl_easy_perform(easy.get());
    if (!guard.refusal().empty()) return {AttemptOutcome::Fail, guard.refusal()};
    if (sink.fatal) return {AttemptOutcome::Fail, *sink.fatal};
    if (!answered(heads, rc)) return {AttemptOutcome::Retry, "Request error: " + easy.describe(rc)};
    const long code = heads.last_code;
    // The status is judged before rc, because receive() refuses the body of a failed answer and so
    // leaves rc at a write error that would hide the HTTP status.
    if (code < 200 || code > 299) return {AttemptOutcome::Retry, "HTTP " + status_text(code)};
    // The partial file follows a success head even when no body byte came.
    if (!sink.open()) return {AttemptOutcome::Fail, *sink.fatal};
    // A stream that breaks after a success head ends the command; it is not tried again.
    if (rc != CURLE_OK) return {AttemptOutcome::Fail, "Download stream error: " + easy.describe(rc)};
    if (!sink.finish()) return {AttemptOutcome::Fail, *sink.fatal};
    // With keep_existing the move may not overwrite a file and reports the path it used. target
    // takes that path, so the row and the answer name the real file. Otherwise rename replaces an
    // existing file in one step.
    if (keep_existing) {
      auto moved = move_without_replacing(fs::path(partial), fs::path(target));
      if (!moved) return {AttemptOutcome::Fail, "Rename error: " + moved.error()};
      target = moved->string();
    } else {
      std::error_code ec;
      fs::rename(fs::path(partial), fs::path(target), ec);
      if (ec) return {AttemptOutcome::Fail, "Rename error: " + ec.message()};
    }
    size = sink.written;
    return {AttemptOutcome::Done, {}};
  };

  std::string last_error;
  bool done = false;
  // The first try is not counted as a retry, so MAX_RETRIES + 1 attempts are possible; a value of
  // 3 would allow four.
  for (std::uint32_t n = 0; n <= MAX_RETRIES && !done; ++n) {
    wait_before_attempt(n);
    AttemptOutcome outcome = attempt();
    if (outcome.kind == AttemptOutcome::Fail) return err(std::move(outcome.text));
    if (outcome.kind == AttemptOutcome::Done)
      done = true;
    else
      last_error = std::move(outcome.text);
  }
  if (!done) return err("Download failed after " + std::to_string(MAX_RETRIES) + " retries: " + last_error);

  Json final_event = Json::object();
  // Sent even if no length was announced; the bytes written then serve as the total.
  final_event["url"] = url;
  final_event["loaded"] = size;
  final_event["total"] = size;
  final_event["percent"] = 100;
  emit_quietly(app, "net:download-progress", final_event);

  std::string mime = media::mime_type_for_path(target);
  std::optional<std::string> mime_value;
  // The general type says nothing about the content, so it is stored as NULL.
  if (mime != "application/octet-stream") mime_value = mime;
  auto now = now_text();
  // The file is already in place, so a failed statement only costs the record and the download
  // still succeeds. An error from with_connection itself is returned.
  auto recorded = state.with_connection([&](sqlite3* db) -> Status {
    if (!now) return ok_status();
    auto s = db::prepare(db,
                         "INSERT OR REPLACE INTO media_cache (url, local_path, size_bytes, mime_type, "
                         "last_accessed_at, created_at)\n                         VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    if (!s) return ok_status();
    sqlite3_bind_text(s->get(), 1, url.data(), static_cast<int>(url.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s->get(), 2, target.data(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s->get(), 3, static_cast<sqlite3_int64>(size));
    if (mime_value)
      sqlite3_bind_text(s->get(), 4, mime_value->data(), static_cast<int>(mime_value->size()), SQLITE_TRANSIENT);
    else
      sqlite3_bind_null(s->get(), 4);
    // ?5 stands twice in the statement, so a new row gets the same time as last access and
    // creation.
    sqlite3_bind_text(s->get(), 5, now->data(), static_cast<int>(now->size()), SQLITE_TRANSIENT);
    (void)sqlite3_step(s->get());
    // The file now holds this URL's bytes: a record of another URL that named
    // the same file would answer with them.
    run_ignored(db, "DELETE FROM media_cache WHERE local_path = ?1 AND url <> ?2", {target, url});
    return ok_status();
  });
  if (!recorded) return std::move(recorded).take_error();
  return download_result(target, size, false);
}

}  // namespace belvaren::net
