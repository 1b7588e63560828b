/*
 * Finds the FFmpeg program, builds its argument list, runs it under a time limit and formats what
 * it reported. run forks the child, learns through a separate pipe whether exec worked, then
 * drains both output streams before collecting the exit status. FFmpeg's error lines pass through
 * LineSink into the outcome, while failures of the reading and waiting go to a separate list. A
 * failed start is returned as an error; once the program runs, the result is an outcome, even
 * after a timeout.
 */
#include "media/ffmpeg.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/unique_fd.hpp"
#include "media/tempfile.hpp"

extern char** environ;

namespace belvaren::media {

namespace {

// The regular-file test is needed because a folder can also pass the execute check.
bool executable_file(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// Together these bound the kept text at 64 * 2000 = 128,000 bytes, however much FFmpeg prints.
constexpr std::size_t kMaxKeptLines = 64;
constexpr std::size_t kMaxLineBytes = 2000;

// "[ctx @ 0x..] [error] text" → is the level one of error/fatal/panic?
bool error_level(const std::string& line) {
  std::size_t pos = 0;
  // Walks the leading bracket groups until one is a level name; other groups, such as a
  // component's name and address, are skipped. A line without a level is not an error.
  while (pos < line.size() && line[pos] == '[') {
    std::size_t close = line.find(']', pos);
    if (close == std::string::npos) return false;
    std::string_view token(line.data() + pos + 1, close - pos - 1);
    if (token == "error" || token == "fatal" || token == "panic") return true;
    if (token == "warning" || token == "info" || token == "verbose" || token == "debug" || token == "trace")
      return false;
    pos = close + 1;
    while (pos < line.size() && line[pos] == ' ') ++pos;
  }
  return false;
}

// Rebuilds lines from reads that may split them anywhere; line_ carries the unfinished part
// between calls. A carriage return also ends a line, since FFmpeg rewrites its progress line that
// way. Overlong lines lose their tail but are still judged by their start.
class LineSink {
 public:
  explicit LineSink(FfmpegOutcome& out) : out_(out) {}
  void feed(const char* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      char c = data[i];
      if (c == '\n' || c == '\r') {
        flush();
      } else if (line_.size() < kMaxLineBytes) {
        line_.push_back(c);
      }
    }
  }
  void flush() {
    if (!line_.empty() && error_level(line_) && out_.ffmpeg_errors.size() < kMaxKeptLines)
      out_.ffmpeg_errors.push_back(line_);
    line_.clear();
  }

 private:
  FfmpegOutcome& out_;
  std::string line_;
};

}  // namespace

std::optional<std::filesystem::path> locate_ffmpeg(const std::optional<std::filesystem::path>& program_dir) {
  if (program_dir) {
    auto beside = *program_dir / "ffmpeg";
    if (executable_file(beside)) return beside;
  }
  std::string search;
  if (const char* path = std::getenv("PATH")) {
    search = path;
  } else {
    // With PATH unset the system's default search path is used. The reported size includes the
    // closing null, which is cut off afterwards.
    std::size_t n = ::confstr(_CS_PATH, nullptr, 0);
    if (n > 0) {
      search.resize(n);
      ::confstr(_CS_PATH, search.data(), n);
      search.resize(n - 1);
    }
  }
  std::size_t start = 0;
  while (start <= search.size()) {
    std::size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    std::string dir = search.substr(start, end - start);
    // Relative entries are skipped along with empty ones, so the result never depends on the
    // current folder.
    if (!dir.empty() && dir.front() == '/') {
      auto candidate = std::filesystem::path(dir) / "ffmpeg";
      if (executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

FfmpegCommand::FfmpegCommand(std::optional<std::filesystem::path> program) : program_(std::move(program)) {
  // The level prefix makes FFmpeg print the bracketed level that error_level looks for.
  args_ = {"-loglevel", "level+info"};
}

FfmpegCommand& FfmpegCommand::arg(std::string a) {
  args_.push_back(std::move(a));
  return *this;
}

FfmpegCommand& FfmpegCommand::input(const std::string& path) {
  // FFmpeg applies options to the file that follows them, so both whitelists must come before
  // "-i".
  args_.push_back("-format_whitelist");
  args_.push_back(kInputFormats);
  args_.push_back("-protocol_whitelist");
  args_.push_back("file");
  args_.push_back("-i");
  args_.push_back(ffmpeg_local_input(path));
  return *this;
}

Result<FfmpegOutcome> FfmpegCommand::run() {
  if (!program_) return err(os_error_text(ENOENT));
  std::vector<std::string> argv_text{program_->string()};
  argv_text.insert(argv_text.end(), args_.begin(), args_.end());
  bool has_policy = false;
  for (const auto& a : args_) has_policy = has_policy || a == "-y" || a == "-n" || a == "-nostdin";
  // Without a stated choice, existing output files are refused rather than overwritten.
  if (!has_policy) argv_text.push_back("-n");
  std::vector<char*> argv;
  // The pointers refer into argv_text, which must not change from here on. Building the array
  // before the fork also spares the child any allocation.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  UniqueFd in_null, out_r, out_w, err_r, err_w;
  in_null.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  int p[2];
  if (in_null.get() < 0) return err(os_error_text(errno));
  if (::pipe2(p, O_CLOEXEC) != 0) return err(os_error_text(errno));
  out_r.reset(p[0]);
  out_w.reset(p[1]);
  if (::pipe2(p, O_CLOEXEC) != 0) return err(os_error_text(errno));
  err_r.reset(p[0]);
  err_w.reset(p[1]);

  // Spawned by hand rather than with posix_spawn: the child asks the kernel
  // for SIGKILL when the thread that started it ends, so an encode never
  // outlives the program (a window closed during a long compression). Only
  // async-signal-safe calls run between fork and exec.
  int report[2];
  // Carries the start result. A successful exec closes the child's write end, so the parent reads
  // end of file; a failure sends errno as one int.
  if (::pipe2(report, O_CLOEXEC) != 0) return err(os_error_text(errno));
  UniqueFd report_r, report_w;
  report_r.reset(report[0]);
  report_w.reset(report[1]);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) return err(os_error_text(errno));
  if (pid == 0) {
    auto fail = [&](int code) {
      // _exit skips the exit handlers and stdio buffers copied from the parent, which must not run
      // or be written twice.
      ssize_t ignored = ::write(report_w.get(), &code, sizeof code);
      (void)ignored;
      ::_exit(127);
    };
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
    if (::getppid() != parent) ::_exit(127);  // the program ended before the request took hold
    // Its own process group, so a kill at the time limit reaches anything it started.
    if (::setpgid(0, 0) != 0) fail(errno);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    // Ignored signals and the blocked-signal mask survive exec, so both are reset to give FFmpeg
    // normal signal behaviour.
    for (int sig : {SIGPIPE, SIGINT, SIGTERM}) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    // dup2 leaves close-on-exec off on the copies, so the three streams survive exec while the
    // originals close.
    if (::dup2(in_null.get(), 0) < 0 || ::dup2(out_w.get(), 1) < 0 || ::dup2(err_w.get(), 2) < 0) fail(errno);
    // Nothing of ours beyond the three streams and the report pipe reaches
    // the child, whatever other code forgot to mark close-on-exec.
    const unsigned keep = static_cast<unsigned>(report_w.get());
    // Closes the ranges on both sides of the report pipe. The first is skipped when keep is 3, as
    // it would be empty and fail; the loop is the fallback when close_range fails.
    if ((keep > 3 && ::close_range(3, keep - 1, 0) != 0) || ::close_range(keep + 1, ~0u, 0) != 0)
      for (int fd = 3; fd < 65536; ++fd)
        if (fd != report_w.get()) ::close(fd);
    ::execve(argv[0], argv.data(), environ);
    // Reached only when execve failed.
    fail(errno);
  }
  // While the parent held its own write end, the read below could never see end of file.
  report_w.reset();
  int exec_error = 0;
  ssize_t got;
  do {
    got = ::read(report_r.get(), &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    int status = 0;
    // The child is already exiting, and has to be reaped so that no zombie remains.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return err(os_error_text(exec_error));
  }
  in_null.reset();
  // The parent's write ends must go, or the pipes would never report end of file after FFmpeg
  // closes its own.
  out_w.reset();
  err_w.reset();

  FfmpegOutcome outcome;
  LineSink lines(outcome);
  char buf[8192];
  bool out_open = true, err_open = true;
  // The limit counts from here, after the program has started.
  const auto deadline = std::chrono::steady_clock::now() + limit_;
  while (out_open || err_open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[2];
    nfds_t n = 0;
    // Only open pipes are polled, so a stream's position varies; -1 tells drain to skip a closed
    // one.
    int out_slot = -1, err_slot = -1;
    if (out_open) {
      out_slot = static_cast<int>(n);
      fds[n++] = {out_r.get(), POLLIN, 0};
    }
    if (err_open) {
      err_slot = static_cast<int>(n);
      fds[n++] = {err_r.get(), POLLIN, 0};
    }
    // The cap keeps the value within int. Waking early is harmless, as the loop works out the
    // remaining time again.
    int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    if (ready == 0) continue;
    if (ready < 0) {
      if (errno == EINTR) continue;
      outcome.launcher_errors.push_back("reading FFmpeg's output failed: " + os_error_text(errno));
      break;
    }
    auto drain = [&](int slot, UniqueFd& fd, bool& open, bool is_err) {
      // A hang-up is read as well, because data may remain and end of file shows only as a read of
      // 0.
      if (slot < 0 || !(fds[slot].revents & (POLLIN | POLLHUP | POLLERR))) return;
      ssize_t got = ::read(fd.get(), buf, sizeof buf);
      if (got > 0) {
        // Standard output is read and dropped, so FFmpeg cannot stall on a full pipe.
        if (is_err) lines.feed(buf, static_cast<std::size_t>(got));
        return;
      }
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
      if (got < 0) outcome.launcher_errors.push_back("reading FFmpeg's output failed: " + os_error_text(errno));
      open = false;
      fd.reset();
    };
    drain(out_slot, out_r, out_open, false);
    drain(err_slot, err_r, err_open, true);
  }
  // Keeps a last line that had no line end.
  lines.flush();
  // Closing our ends lets a child still writing see a broken pipe and end.
  out_r.reset();
  err_r.reset();

  int status = 0;
  pid_t waited;
  auto reap = [&](int flags) {
    do {
      waited = ::waitpid(pid, &status, flags);
    } while (waited < 0 && errno == EINTR);
  };
  // Its streams closed does not mean it has ended: the limit holds until it exits.
  while (!outcome.timed_out) {
    reap(WNOHANG);
    // 0 means the child still runs; a pid or -1 ends the wait.
    if (waited != 0) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      outcome.timed_out = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      break;
    }
    ::usleep(5000);
  }
  // This wait blocks, which is acceptable only because SIGKILL has been sent. After a timeout in
  // the reading loop it is also the first to set waited.
  if (outcome.timed_out) reap(0);
  if (waited < 0) {
    outcome.launcher_errors.push_back("waiting for FFmpeg failed: " + os_error_text(errno));
  } else if (WIFEXITED(status)) {
    outcome.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  // Whatever it started and left behind goes too.
  if (outcome.timed_out) ::kill(-pid, SIGKILL);
  return outcome;
}

// A frame at 30 s in a 100 MiB file gets 120 + 60 + 25 = 205 s. The position is clamped to one
// day, so a negative or huge value cannot distort the limit.
std::chrono::milliseconds thumbnail_time_limit(double at_secs, std::uint64_t input_bytes) {
  // Two minutes, plus the output-side seek decoding up to the frame, plus reading.
  double secs = 120.0 + 2.0 * std::clamp(at_secs, 0.0, 86'400.0) + static_cast<double>(input_bytes >> 20) / 4.0;
  return std::chrono::milliseconds(static_cast<long long>(secs * 1000.0));
}

// 60 s of media in 50 MiB get 600 + 600 + 100 = 1300 s; the size term is added even when the
// duration is known.
std::chrono::milliseconds compression_time_limit(double duration_secs, std::uint64_t input_bytes) {
  // Ten minutes, plus ten times the duration (a slow machine encodes far
  // faster than that), plus two seconds a megabyte when no duration is known.
  double secs = 600.0 + 10.0 * std::clamp(duration_secs, 0.0, 86'400.0) + 2.0 * static_cast<double>(input_bytes >> 20);
  return std::chrono::milliseconds(static_cast<long long>(secs * 1000.0));
}

// Whole seconds are shown as such, 120000 as "120 s", and anything else in milliseconds, 1500 as
// "1500 ms".
std::string timeout_text(std::chrono::milliseconds limit) {
  auto ms = limit.count();
  std::string value = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
  return "FFmpeg timed out after " + value;
}

std::string ffmpeg_local_input(const std::string& path) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(std::filesystem::path(path), ec);
  // If no absolute path can be formed, the given text is used and gains "./" below when it does
  // not start with a slash.
  std::string text = ec ? path : abs.string();
  // An absolute path behind the file protocol: neither "-x" options nor
  // "http:", "concat:", "subfile," and the like are read from it.
  if (!text.empty() && text.front() != '/') text = "./" + text;
  return "file:" + text;
}

std::string format_error_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ", ";
    out += '"';
    const std::string& text = texts[i];
    for (std::size_t k = 0; k < text.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(text[k]);
      // U+0080..U+009F (C2 80..C2 9F) are control characters too.
      if (c == 0xC2 && k + 1 < text.size()) {
        unsigned char next = static_cast<unsigned char>(text[k + 1]);
        if (next >= 0x80 && next <= 0x9F) {
          char hex[16];
          std::snprintf(hex, sizeof hex, "\\u{%x}", next);
          out += hex;
          ++k;
          continue;
        }
      }
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\0':
          out += "\\0";
          break;
        default:
          // c is unsigned, so the bytes of other multi-byte characters are not below 0x20 and are
          // copied unchanged.
          if (c < 0x20 || c == 0x7F) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\u{%x}", c);
            out += hex;
          } else {
            out += static_cast<char>(c);
          }
      }
    }
    out += '"';
  }
  out += "]";
  return out;
}

}  // namespace belvaren::media
