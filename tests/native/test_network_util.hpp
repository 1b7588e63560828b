#pragma once
// Loopback HTTP servers and an application with the set-up step's states for
// the net_ command tests.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/net_bounds.hpp"
#include "commands/net_client.hpp"
#include "commands/network.hpp"
#include "lib/setup.hpp"
#include "support/test_app.hpp"

namespace belvaren::test {

// An in-process server on 127.0.0.1 with a free port, stopped at destruction.
class LoopServer {
 public:
  LoopServer() { port_ = server.bind_to_any_port("127.0.0.1"); }
  // On a port that a stopped server used before.
  explicit LoopServer(int port) : port_(port) { (void)server.bind_to_port("127.0.0.1", port); }
  ~LoopServer() { stop(); }

  void start() {
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    if (!thread_.joinable()) return;
    server.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server;

 private:
  int port_ = 0;
  std::thread thread_;
};

// A server on 127.0.0.1 that takes connections and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4096);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { close(); }
  // Connections waiting in its queue are reset.
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Application folder, database and shared states as the set-up step leaves
// them. The test folder is the application's temporary folder, so files made
// there may be sent; loopback servers are reachable once allowed.
struct NetApp {
  TempDir dir;
  TestApp app{dir.path() / "appdata", dir.path()};
  std::shared_ptr<bounds::AllowedOrigins> origins = std::make_shared<bounds::AllowedOrigins>();
  NetApp() {
    auto st = setup(app);
    if (!st) throw std::runtime_error(st.error());
    app.state().manage(origins);
  }
  // The server's origin counts as the school service's.
  void allow(const LoopServer& server) { origins->urls.push_back(server.url("/")); }
  std::filesystem::path media_dir() const { return dir.path() / "appdata" / "media_cache"; }
  std::vector<Emitted> events(const std::string& name) const {
    std::vector<Emitted> out;
    for (auto& e : app.events())
      if (e.event == name) out.push_back(e);
    return out;
  }
};

// Records the waits between attempts instead of sleeping them.
class RecordedWaits {
 public:
  RecordedWaits() {
    net::set_retry_sleeper([this](std::chrono::milliseconds ms) {
      std::lock_guard lock(mutex_);
      waits_.push_back(static_cast<std::uint64_t>(ms.count()));
    });
  }
  ~RecordedWaits() { net::set_retry_sleeper({}); }
  std::vector<std::uint64_t> waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint64_t> waits_;
};

inline std::string pattern_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 251) & 0xff);
  return s;
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace belvaren::test
