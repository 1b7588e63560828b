// The file-system plug-in: path-based file commands, confined to the "fs"
// scopes of the grant table. Every path is made physical (absolute, no "..",
// links followed) before the scope test, and the operation uses that path.
//
// Page protocol (JSON): {path, options: {baseDir, recursive, append, create, createNew, mode}};
// rename {oldPath, newPath}, copy_file {fromPath, toPath} (options oldPathBaseDir/…);
// read_file -> bytes as numbers; write_file {path, data: bytes as numbers}.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "framework/authority.hpp"
#include "framework/plugin.hpp"
#include "framework/plugins/args.hpp"
#include "framework/plugins/scope.hpp"
#include "lib/os_error.hpp"
#include "lib/unique_fd.hpp"
#include "lib/utf8.hpp"

namespace belvaren {

namespace {

namespace fs = std::filesystem;
using plugins::Args;

// Each reader holds an open file, so the number a page can keep open is bounded; open_lines
// refuses the next one.
constexpr std::size_t kMaxLineReaders = 64;

// Takes the error code by value, so a caller's errno is read before building the text can change
// it.
Error failed(const char* what, const fs::path& p, int code) {
  return err(std::string("failed to ") + what + " at path: " + p.string() + " with error: " + os_error_text(code));
}

Error failed(const char* what, const fs::path& p, const std::error_code& ec) { return failed(what, p, ec.value()); }

// Options that are not an object count as absent, so the defaults apply.
const Json* options_of(const Args& args) {
  const Json* o = args.find("options");
  return o && o->is_object() ? o : nullptr;
}

// An absent option gives an empty optional and a wrong type gives an error, so callers can tell
// "not set" from 0.
Result<std::optional<std::int64_t>> int_option(const Json* options, std::string_view key) {
  if (!options) return std::optional<std::int64_t>();
  auto it = options->find(key);
  if (it == options->end() || it->is_null()) return std::optional<std::int64_t>();
  if (!it->is_number_integer()) return err("invalid option `" + std::string(key) + "`: expected an integer");
  return std::optional<std::int64_t>(it->get<std::int64_t>());
}

// How the final component is treated: followed (the operation reads or writes
// what the link points to) or kept (the operation acts on the entry itself).
enum class Final { Follow, Keep };

struct Context {
  AppHandle& app;
  ResolvedScope scope;
};

// Every command that takes a path gets it from here, and must work on the returned path and not on
// the page's text. The order matters: join with the base folder, tidy the text, resolve links,
// then test the scope. Refusals after the join share one "forbidden path" answer.
Result<fs::path> checked_path(const Context& ctx, const Args& args, std::string_view key, std::string_view base_key,
                              Final final = Final::Follow) {
  auto text = args.string(key);
  if (!text) return err(text.error());
  fs::path requested(*text);
  auto base = int_option(options_of(args), base_key);
  if (!base) return err(base.error());
  if (*base) {
    auto dir = plugins::base_directory(ctx.app, **base);
    if (!dir) return err(dir.error());
    // An absolute `requested` replaces the base folder here, as path joining does; the result
    // still has to pass the scope test below.
    requested = *dir / requested;
  }
  // Taken before links are resolved, so the refusal repeats what was asked for and does not tell
  // where a link leads.
  const std::string shown = requested.string();
  auto forbidden = [&] { return err("forbidden path: " + shown); };
  // An empty text is refused even with a base folder, where it would otherwise mean that folder
  // itself.
  if (text->empty() || !requested.is_absolute()) return forbidden();
  fs::path normal = requested.lexically_normal();
  Result<fs::path> physical = err("");
  // Resolves the parent alone and puts the last name back. If /d/l links to /e/f, Keep gives /d/l
  // and Follow gives /e/f. A path ending in a slash has no last name, so it takes the other branch
  // and is followed.
  if (final == Final::Keep && normal.has_filename() && normal != normal.root_path()) {
    auto parent = plugins::physical_path(normal.parent_path());
    if (!parent) return forbidden();
    physical = *parent / normal.filename();
  } else {
    physical = plugins::physical_path(normal);
  }
  // Tests the resolved path, so a link inside an allowed folder gives no access to a target
  // outside the scope.
  if (!physical || !plugins::path_in_scope(ctx.app, ctx.scope, *physical)) return forbidden();
  return physical;
}

// Used for both stat and lstat; isSymlink can be true when the caller used lstat, since stat
// follows links.
Json file_info(const struct stat& st) {
  // Whole milliseconds since the epoch: 1 s and 500000000 ns give 1500.
  auto ms = [](const struct timespec& ts) -> Json {
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  };
  Json j = Json::object();
  j["isFile"] = S_ISREG(st.st_mode);
  j["isDirectory"] = S_ISDIR(st.st_mode);
  j["isSymlink"] = S_ISLNK(st.st_mode);
  j["size"] = static_cast<std::uint64_t>(st.st_size);
  j["mtime"] = ms(st.st_mtim);
  j["atime"] = ms(st.st_atim);
  // struct stat has no creation time, so the key is present but null.
  j["birthtime"] = nullptr;
  // True when nobody has a write bit: 0444 gives true and 0644 false. It describes the mode, not
  // whether this process may write.
  j["readonly"] = (st.st_mode & 0222) == 0;
  j["fileAttributes"] = nullptr;
  j["dev"] = static_cast<std::uint64_t>(st.st_dev);
  j["ino"] = static_cast<std::uint64_t>(st.st_ino);
  // Includes the file type bits, so a regular file with 0644 gives 33188 (octal 100644).
  j["mode"] = static_cast<std::uint32_t>(st.st_mode);
  j["nlink"] = static_cast<std::uint64_t>(st.st_nlink);
  j["uid"] = static_cast<std::uint32_t>(st.st_uid);
  j["gid"] = static_cast<std::uint32_t>(st.st_gid);
  j["rdev"] = static_cast<std::uint64_t>(st.st_rdev);
  j["blksize"] = static_cast<std::uint64_t>(st.st_blksize);
  j["blocks"] = static_cast<std::uint64_t>(st.st_blocks);
  return j;
}

// Most bytes one read_file answers (a JSON array of numbers, several bytes
// of text and more in memory for each) and one read_text_file answers.
constexpr std::uint64_t kMaxReadFileBytes = 16ull << 20;
// Higher than the limit for bytes because text travels as one string. It also bounds what one line
// reader hands out in total.
constexpr std::uint64_t kMaxReadTextBytes = 64ull << 20;

Error too_large(const fs::path& p, std::uint64_t limit) {
  return err("failed to read file at path: " + p.string() + " with error: the file is larger than the " +
             std::to_string(limit) + " bytes one read may return");
}

Error not_regular(const fs::path& p) {
  return err("failed to open file at path: " + p.string() + " with error: not a regular file");
}

// Opens a regular file for reading. Non-blocking, so a FIFO or a device is
// refused at once instead of holding a thread until a writer appears.
Result<int> open_regular(const fs::path& p) {
  // UniqueFd closes the descriptor on each early return below.
  UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) return failed("open file", p, errno);
  struct stat st {};
  // Asks about the open descriptor and not the path, so the answer is about the very file that
  // will be read.
  if (::fstat(fd.get(), &st) != 0) return failed("open file", p, errno);
  // Opening a folder for reading succeeds on Linux, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) return failed("open file", p, EISDIR);
  if (!S_ISREG(st.st_mode)) return not_regular(p);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  // From here the caller owns the descriptor and must close it.
  return fd.release();
}

// Counts the bytes as they arrive and does not rely on the reported size, which can be 0 for files
// in /proc or out of date for a growing file.
Result<std::string> read_all(const fs::path& p, std::uint64_t limit) {
  auto opened = open_regular(p);
  if (!opened) return err(opened.error());
  UniqueFd fd(*opened);
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the read before any data came; trying again loses nothing.
      if (errno == EINTR) continue;
      return failed("read file", p, errno);
    }
    if (n == 0) break;
    // Tested before appending, so `data` never grows past the limit; a file of exactly `limit`
    // bytes is accepted.
    if (data.size() + static_cast<std::size_t>(n) > limit) return too_large(p, limit);
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

// Opens the file for writing as the options say. Only regular files: a
// FIFO without a reader fails at once rather than blocking.
Result<int> open_for_write(const fs::path& p, const Json* options) {
  // All options are read and checked before the open, because the open itself may empty the file.
  auto append = plugins::bool_option(options, "append", false);
  auto create = plugins::bool_option(options, "create", true);
  auto create_new = plugins::bool_option(options, "createNew", false);
  if (!append) return err(append.error());
  if (!create) return err(create.error());
  if (!create_new) return err(create_new.error());
  auto mode = int_option(options, "mode");
  if (!mode) return err(mode.error());
  // The path is already physical: a link appearing now is refused, not followed.
  int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (*append ? O_APPEND : O_TRUNC);
  // createNew wins over create and fails if the entry exists. With both false, a missing file is
  // an error.
  if (*create_new) flags |= O_CREAT | O_EXCL;
  else if (*create) flags |= O_CREAT;
  // Permission bits only: a page never makes a set-user-id, set-group-id or sticky file.
  mode_t m = *mode ? static_cast<mode_t>(**mode & 0777) : 0666;
  // The mode matters only when the file is created, and the process umask still cuts it: 0666 with
  // umask 022 gives 0644.
  UniqueFd fd(::open(p.c_str(), flags, m));
  if (!fd) return failed("open file", p, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return failed("open file", p, errno);
  if (!S_ISREG(st.st_mode)) return not_regular(p);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd.release();
}

// write may take fewer bytes than offered: if 4 of 10 go, the next round offers the remaining 6
// from offset 4. Empty data makes no write call.
Status write_all(int fd, const fs::path& p, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("write file", p, errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return ok_status();
}

Status write_bytes(const fs::path& p, std::string_view data, const Json* options) {
  auto opened = open_for_write(p, options);
  if (!opened) return err(opened.error());
  UniqueFd fd(*opened);
  if (auto w = write_all(fd.get(), p, data); !w) return w;
  // Closed by hand because some file systems report a failed write only at close. The release
  // comes first so that UniqueFd does not close the number a second time.
  if (::close(fd.release()) != 0) return failed("write file", p, errno);
  return ok_status();
}

// Piece by piece, so a large file never sits in memory whole.
Status copy_bytes(const fs::path& from, const fs::path& to) {
  auto in = open_regular(from);
  if (!in) return err(in.error());
  UniqueFd src(*in);
  // Device and inode number together identify a file whatever its name. If the target does not
  // exist yet, its stat fails and the copy goes on.
  struct stat a {}, b {};
  // Onto itself: truncating the target would empty the source.
  if (::fstat(src.get(), &a) == 0 && ::stat(to.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
    return ok_status();
  // Without options the defaults apply: create the file if needed and empty it. This has to stay
  // after the test for the same file.
  auto out = open_for_write(to, nullptr);
  if (!out) return err(out.error());
  UniqueFd dst(*out);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(src.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed("read file", from, errno);
    }
    if (n == 0) break;
    // Passes on just the n bytes read; the rest of the buffer is left from an earlier round or
    // unset.
    if (auto w = write_all(dst.get(), to, std::string_view(buf, static_cast<std::size_t>(n))); !w) return w;
  }
  if (::close(dst.release()) != 0) return failed("write file", to, errno);
  return ok_status();
}

// Held by shared_ptr, so a read under way keeps its reader alive when another call takes it out of
// the table.
struct LineReader {
  std::mutex m;  // two reads of one reader at once take turns
  std::ifstream in;
  fs::path path;
  std::uint64_t taken = 0;  // bytes of the file handed out so far, line ends included
};

// Line also covers last text without a line break; End means nothing was left to read.
enum class LineEnd { Line, End, TooLarge };

// One line without its "\n"; a reader hands out at most `limit` bytes in all,
// so a file without line breaks (or a sparse one) is never read whole.
LineEnd next_line(LineReader& r, std::string& line, std::uint64_t limit) {
  // Goes through the buffer byte by byte so the limit is checked inside a line; std::getline would
  // collect the whole line first.
  std::streambuf* sb = r.in.rdbuf();
  bool any = false;
  for (;;) {
    int c = sb->sbumpc();
    // `any` tells a last line without a break from the real end: "a\nb" gives "a", "b", then End,
    // and "a\n" gives "a", then End with no empty line between.
    if (c == std::char_traits<char>::eof()) return any ? LineEnd::Line : LineEnd::End;
    any = true;
    // `taken` carries over from call to call, so the limit holds for the reader as a whole and not
    // for one line.
    if (++r.taken > limit) return LineEnd::TooLarge;
    if (c == '\n') return LineEnd::Line;
    line.push_back(static_cast<char>(c));
  }
}

// The open line readers of read_text_file_lines, by resource id.
struct LineReaders {
  // Guards the two fields below. Reading a file is done under the reader's own mutex, so a slow
  // file does not hold up the others.
  std::mutex mutex;
  // Only counts up, so the id of a finished reader is not given to a new one.
  std::uint64_t next_rid = 1;
  std::map<std::uint64_t, std::shared_ptr<LineReader>> open;
};

// What a command body gets. The references and the options pointer belong to the running job, so a
// body must not keep them after it returns.
struct Call {
  const Context& ctx;
  const Args& args;
  const Json* options;
  LineReaders& readers;
};

using Body = Result<Json> (*)(const Call&);

Result<Json> exists(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  struct stat st {};
  // Every failure of stat answers false, not just a missing entry; a path outside the scope is an
  // error instead.
  return Json(::stat(p->c_str(), &st) == 0);
}

// `final` has to steer both the path check and the system call: with Keep, a plain stat would
// still follow the link that checked_path left in place.
Result<Json> stat_entry(const Call& c, Final final) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir", final);
  if (!p) return err(p.error());
  struct stat st {};
  int rc = final == Final::Keep ? ::lstat(p->c_str(), &st) : ::stat(p->c_str(), &st);
  if (rc != 0) return failed("get information", *p, errno);
  return file_info(st);
}

Result<Json> stat_followed(const Call& c) { return stat_entry(c, Final::Follow); }
Result<Json> stat_link(const Call& c) { return stat_entry(c, Final::Keep); }

Result<Json> make_dir(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  auto recursive = plugins::bool_option(c.options, "recursive", false);
  if (!recursive) return err(recursive.error());
  auto mode = int_option(c.options, "mode");
  if (!mode) return err(mode.error());
  std::error_code ec;
  if (*recursive) {
    // Creates missing parents too and accepts a folder that already exists, whereas the mkdir
    // below fails on both counts.
    fs::create_directories(*p, ec);
    if (ec) return failed("create directory", *p, ec);
  } else if (::mkdir(p->c_str(), 0777) != 0) {
    return failed("create directory", *p, errno);
  }
  // A separate step because the umask would cut a mode given to mkdir. With `recursive` just the
  // last folder gets it; parents made on the way keep the default.
  if (*mode && ::chmod(p->c_str(), static_cast<mode_t>(**mode & 0777)) != 0) return failed("set permissions", *p, errno);
  return Json();
}

// Lists one level, in the order the system delivers it; the "." and ".." entries are left out by
// the iterator.
Result<Json> read_dir(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  std::error_code ec;
  fs::directory_iterator it(*p, ec), end;
  if (ec) return failed("read directory", *p, ec);
  Json entries = Json::array();
  for (; it != end; it.increment(ec)) {
    if (ec) return failed("read directory", *p, ec);
    std::error_code tec;
    // Does not follow links, so a link to a folder has isSymlink true and isDirectory false. If
    // the status cannot be read, all three flags are false and the entry is still listed.
    auto status = it->symlink_status(tec);
    Json e = Json::object();
    e["name"] = it->path().filename().string();
    e["isDirectory"] = fs::is_directory(status);
    e["isFile"] = fs::is_regular_file(status);
    e["isSymlink"] = fs::is_symlink(status);
    entries.push_back(std::move(e));
  }
  // A failed increment turns the iterator into the end one, so the loop stops and the error is
  // seen here.
  if (ec) return failed("read directory", *p, ec);
  return entries;
}

Result<Json> read_file(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  auto data = read_all(*p, kMaxReadFileBytes);
  if (!data) return err(data.error());
  Json bytes = Json::array();
  bytes.get_ref<Json::array_t&>().reserve(data->size());
  // Read as unsigned char so that a byte of 0xFF becomes 255 and not -1. A file holding "Hi" gives
  // [72, 105].
  for (unsigned char ch : *data) bytes.push_back(ch);
  return bytes;
}

Result<Json> read_text_file(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  auto data = read_all(*p, kMaxReadTextBytes);
  if (!data) return err(data.error());
  // JSON strings are UTF-8, so other content is refused as a whole; read_file can return it as
  // numbers.
  if (!valid_utf8(*data))
    return err("failed to read file as text at path: " + p->string() + " with error: stream did not contain valid UTF-8");
  return Json(std::move(data).value());
}

// Opens a reader and answers its id, which the page then passes to next_lines as `rid`.
Result<Json> open_lines(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  // Only regular files: a FIFO would hold the reader's thread.
  auto regular = open_regular(*p);
  if (!regular) return err(regular.error());
  ::close(*regular);
  auto reader = std::make_shared<LineReader>();
  reader->path = *p;
  reader->in.open(*p, std::ios::binary);
  if (!reader->in) return failed("open file", *p, errno ? errno : ENOENT);
  // Taken after the file is open, so a slow open does not block other calls. The count and the
  // insertion share one lock, so two calls cannot both take the last place.
  std::lock_guard lock(c.readers.mutex);
  if (c.readers.open.size() >= kMaxLineReaders) return err("too many open line readers");
  std::uint64_t rid = c.readers.next_rid++;
  c.readers.open[rid] = std::move(reader);
  return Json(rid);
}

// The table lock and the reader's lock are taken in turn and never held together, so there is no
// lock order to keep.
Result<Json> next_lines(const Call& c) {
  auto rid = c.args.u64("rid");
  if (!rid) return err(rid.error());
  std::shared_ptr<LineReader> reader;
  {
    std::lock_guard lock(c.readers.mutex);
    auto it = c.readers.open.find(*rid);
    if (it == c.readers.open.end()) return err("invalid resource id: " + std::to_string(*rid));
    // This copy keeps the reader valid after the table lock is gone, even if another call erases
    // the entry.
    reader = it->second;
  }
  std::string line;
  LineEnd got;
  {
    std::lock_guard turn(reader->m);
    got = next_line(*reader, line, kMaxReadTextBytes);
  }
  if (got != LineEnd::Line) {
    std::lock_guard lock(c.readers.mutex);
    c.readers.open.erase(*rid);  // done: the reader goes with its last answer
    if (got == LineEnd::TooLarge) return too_large(reader->path, kMaxReadTextBytes);
    // Null marks the end; an empty line is answered as an empty string, so the page can tell them
    // apart.
    return Json();
  }
  // The "\n" is already gone, so a line ending in "\r\n" loses its "\r" here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The reader stays in the table, so the next call goes on with the following line.
  if (!valid_utf8(line)) return err("stream did not contain valid UTF-8");
  return Json(std::move(line));
}

// Uses Keep so that removing a link takes away the link and leaves its target.
Result<Json> remove_entry(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir", Final::Keep);
  if (!p) return err(p.error());
  auto recursive = plugins::bool_option(c.options, "recursive", false);
  if (!recursive) return err(recursive.error());
  struct stat st {};
  if (::lstat(p->c_str(), &st) != 0) return failed("remove", *p, errno);
  if (S_ISDIR(st.st_mode)) {
    // Matters for folders alone: without it rmdir removes just an empty folder, and for a file or
    // link the option has no effect.
    if (*recursive) {
      std::error_code ec;
      fs::remove_all(*p, ec);  // does not follow links inside
      if (ec) return failed("remove", *p, ec);
    } else if (::rmdir(p->c_str()) != 0) {
      return failed("remove", *p, errno);
    }
  } else if (::unlink(p->c_str()) != 0) {
    return failed("remove", *p, errno);
  }
  return Json();
}

// Both ends must be in scope. Keep fits the system call, which moves a link itself and replaces an
// existing entry at the new name.
Result<Json> rename_entry(const Call& c) {
  auto from = checked_path(c.ctx, c.args, "oldPath", "oldPathBaseDir", Final::Keep);
  if (!from) return err(from.error());
  auto to = checked_path(c.ctx, c.args, "newPath", "newPathBaseDir", Final::Keep);
  if (!to) return err(to.error());
  if (::rename(from->c_str(), to->c_str()) != 0) return failed("rename", *from, errno);
  return Json();
}

// Follows links on both sides, so the contents of the target are copied and a link at the
// destination is written through.
Result<Json> copy_file(const Call& c) {
  auto from = checked_path(c.ctx, c.args, "fromPath", "fromPathBaseDir");
  if (!from) return err(from.error());
  auto to = checked_path(c.ctx, c.args, "toPath", "toPathBaseDir");
  if (!to) return err(to.error());
  if (auto s = copy_bytes(*from, *to); !s) return err(s.error());
  return Json();
}

Result<Json> truncate_file(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  // Without `len` the file is emptied. For a 10-byte file, 4 keeps the first four bytes and 20
  // adds ten zero bytes.
  std::uint64_t len = 0;
  if (c.args.find("len")) {
    auto l = c.args.u64("len");
    if (!l) return err(l.error());
    len = *l;
  }
  if (::truncate(p->c_str(), static_cast<off_t>(len)) != 0) return failed("truncate", *p, errno);
  return Json();
}

Result<Json> write_file(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  const Json* data = c.args.find("data");
  if (!data || !data->is_array()) return err(c.args.invalid("data", "a list of bytes").text);
  std::string bytes;
  bytes.reserve(data->size());
  for (const auto& b : *data) {
    // The whole list is checked before the file is opened, so a bad element leaves an existing
    // file as it was. 255 passes; 256, -1 and 1.5 do not.
    if (!b.is_number_integer() || b.get<std::int64_t>() < 0 || b.get<std::int64_t>() > 255)
      return err(c.args.invalid("data", "a list of bytes").text);
    bytes += static_cast<char>(b.get<std::int64_t>());
  }
  if (auto s = write_bytes(*p, bytes, c.options); !s) return err(s.error());
  return Json();
}

Result<Json> write_text_file(const Call& c) {
  auto p = checked_path(c.ctx, c.args, "path", "baseDir");
  if (!p) return err(p.error());
  const Json* data = c.args.find("data");
  if (!data || !data->is_string()) return err(c.args.invalid("data", "a string").text);
  // Writes the string's UTF-8 bytes as they are, with no line break added.
  if (auto s = write_bytes(*p, data->get<std::string>(), c.options); !s) return err(s.error());
  return Json();
}

struct Command {
  std::string_view name;
  Body body;  // none: the command exists but this application does not offer it
};

// The names the page may call. A row without a body gives a clear "not supported" answer, while a
// name that is not here counts as unknown.
constexpr Command kCommands[] = {
    {"copy_file", copy_file},
    {"exists", exists},
    {"lstat", stat_link},
    {"stat", stat_followed},
    {"mkdir", make_dir},
    {"read_dir", read_dir},
    {"read_file", read_file},
    {"read_text_file", read_text_file},
    {"read_text_file_lines", open_lines},
    {"read_text_file_lines_next", next_lines},
    {"remove", remove_entry},
    {"rename", rename_entry},
    {"truncate", truncate_file},
    {"write_file", write_file},
    {"write_text_file", write_text_file},
    // Descriptor-based and watching commands.
    {"create", nullptr},
    {"open", nullptr},
    {"read", nullptr},
    {"write", nullptr},
    {"seek", nullptr},
    {"fstat", nullptr},
    {"ftruncate", nullptr},
    {"watch", nullptr},
    {"unwatch", nullptr},
};

// handle runs on the caller's thread just long enough to find the row and the scope; the file work
// and the answer happen in a blocking job.
class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }

  bool handle(AppHandle& app, const Authority& authority, std::string_view command, Invocation& call) override {
    const Command* row = nullptr;
    for (const auto& c : kCommands)
      if (c.name == command) row = &c;
    // False leaves the call unsettled for the framework to reject; after true, this plug-in has to
    // settle it.
    if (!row) return false;
    if (!row->body) {
      call.responder->reject(Json(command_key(name(), command) + " is not supported by this application"));
      return true;
    }

    CallOrigin origin;
    origin.window_label = call.window_label;
    origin.webview_label = call.window_label;
    // Worked out before the job is queued, from the calling window's label, and then moved into
    // the job.
    auto scope = authority.scopes(name(), command, origin);
    // File work blocks (slow disks, large files): never on the command workers.
    app.runtime().spawn_blocking([this, &app, body = row->body, scope = std::move(scope), command = std::string(command),
                                  payload = call.payload, responder = call.responder]() {
      // The job has its own command text, payload, scope and responder, since the caller's may be
      // gone when it runs. It refers to app and to this plug-in directly, so both must outlive it.
      Context ctx{app, scope};
      Result<Json> out = err("");
      // Without the catch, an exception would leave the page's call without an answer.
      try {
        Args args(command, payload);
        out = body(Call{ctx, args, options_of(args), readers_});
      } catch (const std::exception& e) {
        out = err(e.what());
      }
      if (out) responder->resolve(std::move(out).value());
      else responder->reject(Json(out.error()));
    });
    // Means the call was taken over, not that it succeeded; the job may still be running.
    return true;
  }

 private:
  // Shared by all jobs, which may run at once, hence its mutex. A reader leaves it when next_lines
  // reaches the end or the limit.
  LineReaders readers_;
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace belvaren
