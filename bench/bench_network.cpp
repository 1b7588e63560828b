// Transfers over loopback: download and upload throughput with the memory
// they take, and the latency of one connectivity probe. The servers are
// minimal socket loops in this process, so the figures are the client's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/net_bounds.hpp"
#include "commands/net_probe.hpp"
#include "lib/setup.hpp"
#include "support/test_app.hpp"

namespace {

using namespace belvaren;
namespace fs = std::filesystem;

// Answers each connection by `mode`: send N bytes, swallow the request body, or a bare 204.
class SocketServer {
 public:
  // Send uses send_size; the other two modes ignore it.
  enum Mode { Send, Swallow, Head };

  SocketServer(Mode mode, std::uint64_t send_size = 0) : mode_(mode), send_size_(send_size) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the system picks a free one; getsockname below reads it back for url().
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket, the port and the mode are set, as the loop reads them without
    // a lock.
    thread_ = std::thread([this] { loop(); });
  }
  ~SocketServer() {
    // Set before the shutdown, which wakes the blocked accept: the loop then sees the flag and
    // returns instead of trying again.
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    // Waits for a connection still being served; destroying a thread that was not joined would end
    // the process.
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // One connection at a time: others wait in the listen backlog until serve returns. Each is
  // closed after a single reply, which is why the replies say Connection: close.
  void loop() {
    while (!stopping_) {
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) {
        if (stopping_) return;
        continue;
      }
      serve(c);
      ::close(c);
    }
  }

  static bool send_all(int c, const char* data, std::size_t n) {
    while (n > 0) {
      // send may take only part of the data, so the loop advances by what was accepted.
      // MSG_NOSIGNAL turns a vanished peer into an error return rather than a SIGPIPE that would
      // kill the bench.
      ssize_t w = ::send(c, data, n, MSG_NOSIGNAL);
      if (w <= 0) return false;
      data += w;
      n -= static_cast<std::size_t>(w);
    }
    return true;
  }

  void serve(int c) {
    std::vector<char> buf(1 << 20);
    std::string head;
    std::size_t body_start = std::string::npos;
    // A request head may arrive in several pieces, so they are gathered until the blank line shows
    // up. The last piece can already carry the start of the body.
    while (body_start == std::string::npos) {
      ssize_t r = ::recv(c, buf.data(), buf.size(), 0);
      if (r <= 0) return;
      head.append(buf.data(), static_cast<std::size_t>(r));
      body_start = head.find("\r\n\r\n");
    }
    if (mode_ == Head) {
      const char reply[] = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";
      // Less one, to leave the terminating zero of the literal off the wire.
      send_all(c, reply, sizeof reply - 1);
      return;
    }
    if (mode_ == Swallow) {
      std::uint64_t length = 0;
      auto pos = head.find("Content-Length: ");
      // Covers the two usual spellings of the header; with neither present the length stays 0 and
      // the reply goes out without further reading.
      if (pos == std::string::npos) pos = head.find("content-length: ");
      // Both spellings are 16 characters long with colon and space; the number parse stops at the
      // line end.
      if (pos != std::string::npos) length = std::stoull(head.substr(pos + 16));
      // Body bytes that came along with the head, 4 being the blank line's length. With body_start
      // 200 and 1000 bytes read, 796 are already in.
      std::uint64_t got = head.size() - (body_start + 4);
      while (got < length) {
        ssize_t r = ::recv(c, buf.data(), buf.size(), 0);
        if (r <= 0) return;
        got += static_cast<std::uint64_t>(r);
      }
      // The length 13 counts the 12 characters of the JSON and its newline; change them together.
      const char reply[] =
          "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\nConnection: close\r\n\r\n"
          "{\"url\":\"ok\"}\n";
      send_all(c, reply, sizeof reply - 1);
      return;
    }
    std::string reply =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(send_size_) +
        "\r\nConnection: close\r\n\r\n";
    if (!send_all(c, reply.data(), reply.size())) return;
    // Filled once and sent again for each block, so the server's work per block is little more
    // than the send.
    std::fill(buf.begin(), buf.end(), 'x');
    std::uint64_t left = send_size_;
    while (left > 0) {
      // The last block may be shorter; a size of 1 GiB makes exactly 1024 full blocks of 1 MiB.
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buf.size()));
      if (!send_all(c, buf.data(), n)) return;
      left -= n;
    }
  }

  Mode mode_;
  std::uint64_t send_size_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// An application handle that only counts events.
class BenchApp : public AppHandle {
 public:
  explicit BenchApp(fs::path dir) : dir_(std::move(dir)) {}
  Result<fs::path> app_data_dir() const override { return dir_; }
  void emit(std::string_view, const Json&) override { ++events; }
  bool has_window(std::string_view) const override { return false; }
  bool focus_window(std::string_view) override { return false; }
  std::atomic<std::uint64_t> events{0};

 private:
  fs::path dir_;
};

std::uint64_t rss_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0;
  statm >> size >> resident;
  // The second field of statm counts pages: 25600 pages of 4096 bytes are 100 MiB. If the file
  // cannot be read the result is 0.
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Samples the resident size while a transfer runs.
class RssSampler {
 public:
  // Measures the whole process, server thread included. The peak starts at the base and only
  // rises, so the unsigned difference in growth_mb cannot wrap. base_ must stay declared before
  // peak_, which is initialised from it.
  RssSampler() : base_(rss_bytes()), peak_(base_) {
    thread_ = std::thread([this] {
      while (!done_) {
        std::uint64_t now = rss_bytes();
        // Only this thread writes the peak after construction, so a separate compare and store is
        // enough.
        if (now > peak_) peak_ = now;
        // A spike that comes and goes between two samples is missed.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~RssSampler() { stop(); }
  // May be called twice: after the first join the thread is no longer joinable, so the
  // destructor's call does nothing. Call it before reading the figures to have the final peak.
  void stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double growth_mb() const { return static_cast<double>(peak_ - base_) / (1024.0 * 1024.0); }
  double peak_mb() const { return static_cast<double>(peak_) / (1024.0 * 1024.0); }

 private:
  std::uint64_t base_;
  std::atomic<std::uint64_t> peak_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

struct Env {
  // Declared before app, whose initialiser uses its path, and so destroyed after it.
  test::TempDir dir;
  BenchApp app{dir.path() / "appdata"};
  std::shared_ptr<bounds::AllowedOrigins> origins = std::make_shared<bounds::AllowedOrigins>();
  Env() {
    (void)setup(app);
    // The state gets the same shared list, so origins added later through allow() show up there as
    // well.
    app.state().manage(origins);
    fs::create_directories(media());
  }
  // The loopback server stands for the school service.
  void allow(const std::string& url) { origins->urls.push_back(url); }
  fs::path media() const { return dir.path() / "appdata" / "media_cache"; }
};

void BM_DownloadLoopback(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0));
  // The port is known only once the server is up, so the origin can be allowed only after this.
  SocketServer server(SocketServer::Send, size);
  Env env;
  env.allow(server.url("/"));
  double growth = 0, peak = 0;
  int i = 0;
  for (auto _ : state) {
    fs::path dest = env.media() / "download.bin";
    // The counter gives every iteration a different URL, beginning with i=0.
    Json args{
        {"url", server.url("/file.bin?i=" + std::to_string(i++))}, {"authToken", "t"}, {"destPath", dest.string()}};
    RssSampler rss;
    auto r = test::call(env.app, "net_download_file", args, std::chrono::seconds(600));
    rss.stop();
    if (!r.ok || r.value["sizeBytes"] != size) state.SkipWithError(r.error().c_str());
    // The largest growth is kept, since memory the first transfer leaves resident is already in
    // the base of the second.
    growth = std::max(growth, rss.growth_mb());
    peak = std::max(peak, rss.peak_mb());
    state.PauseTiming();
    // Each iteration starts without the file, and its removal is not timed.
    fs::remove(dest);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
  state.counters["rss_growth_MB"] = growth;
  state.counters["rss_peak_MB"] = peak;
}
// A 1 GiB body makes buffering visible: holding it whole in memory would show as about 1024 MB of
// growth.
BENCHMARK(BM_DownloadLoopback)->Arg(1LL << 30)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UploadLoopback(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0));
  SocketServer server(SocketServer::Swallow);
  Env env;
  env.allow(server.url("/"));
  // A sparse file: the size is real, the disk holds nothing.
  fs::path file = env.dir.path() / "appdata" / "big.bin";
  {
    // The appdata directory exists by now because Env creates media_cache beneath it.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Extending an empty file leaves a hole that reads as zeros. An error set here, before the
    // loop, keeps the loop from running at all.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) state.SkipWithError("cannot create sparse file");
    if (fd >= 0) ::close(fd);
  }
  double growth = 0, peak = 0;
  for (auto _ : state) {
    Json args{{"localPath", file.string()}, {"uploadUrl", server.url("/api/upload")}, {"authToken", "t"}};
    RssSampler rss;
    auto r = test::call(env.app, "net_upload_file", args, std::chrono::seconds(600));
    rss.stop();
    if (!r.ok || r.value["fileSize"] != size) state.SkipWithError(r.error().c_str());
    growth = std::max(growth, rss.growth_mb());
    peak = std::max(peak, rss.peak_mb());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(size) * state.iterations());
  state.counters["rss_growth_MB"] = growth;
  state.counters["rss_peak_MB"] = peak;
}
// Two sizes, so that memory growing with the file shows as a difference between them.
BENCHMARK(BM_UploadLoopback)
    ->Arg(200LL << 20)
    ->Arg(1LL << 30)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ProbeLoopback(benchmark::State& state) {
  // Every reply closes its connection, so each probe pays for a new one and its time includes
  // connecting.
  SocketServer server(SocketServer::Head);
  std::string url = server.url("/health");
  for (auto _ : state) {
    auto status = net::check_connectivity(url);
    if (!status.online) state.SkipWithError("probe offline");
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_ProbeLoopback)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
