// The connectivity probe and the background watcher against loopback servers.
#include <gtest/gtest.h>

#include <atomic>

#include "commands/net_probe.hpp"
#include "test_network_util.hpp"

namespace belvaren {
namespace {

using namespace std::chrono_literals;

// Counts HEAD probes; answers with `status`.
struct ProbeServer {
  test::LoopServer loop;
  // Written on server threads and read by the test, hence atomic. The plain fields below are set
  // before the first probe is sent.
  std::atomic<int> heads{0};
  int status = 200;
  std::chrono::milliseconds delay{0};
  ProbeServer() {
    loop.server.Get("/health", [this](const httplib::Request& req, httplib::Response& res) {
      // The library also routes HEAD requests to handlers registered with Get, so the method is
      // checked to count probes alone. Counting comes before the delay, so a probe that times out
      // is counted too.
      if (req.method == "HEAD") ++heads;
      if (delay.count()) std::this_thread::sleep_for(delay);
      res.status = status;
      res.set_content("body", "text/plain");
    });
    loop.start();
  }
  std::string url() const { return loop.url("/health"); }
};

// Polls every 20 ms and returns as soon as the condition holds. The last call after the deadline
// catches a condition that became true during the final sleep.
template <class F>
bool eventually(F condition, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

// Runs watchers through the application and follows them by the flag in the shared slot. Despite
// the name `stop`, the flag is true while a watcher should run and false once it has to end.
struct WatcherTest : ::testing::Test {
  test::NetApp net;
  std::shared_ptr<ConnectivityWatcherState> slot = net.app.state().get<ConnectivityWatcherState>();

  // Returns a copy taken under the lock, which adds one to the use count. It is empty if no
  // watcher was ever started.
  std::shared_ptr<std::atomic<bool>> current() {
    std::lock_guard lock(slot->mutex);
    return slot->stop;
  }
  // The loop task holds its own reference until it returns.
  // `others` counts the references besides the task's: the caller's and, for
  // the newest watcher, the slot's.
  static bool finished(const std::shared_ptr<std::atomic<bool>>& flag, long others, std::chrono::milliseconds limit) {
    // With the caller's copy and the slot's copy the count is 3 while the loop runs and 2 once it
    // has returned, so `others` is 2 there.
    return eventually([&] { return flag.use_count() <= others; }, limit);
  }
  // Payloads come in the order of emission, so the index tells the first report from later flips.
  std::vector<Json> changes() {
    std::vector<Json> out;
    for (auto& e : net.events("net:connectivity-changed")) out.push_back(e.payload);
    return out;
  }
  // The interval is passed as Json so that a test can hand over the largest 64-bit value
  // unchanged. A failed ASSERT here leaves this helper, not the calling test.
  void start(const std::string& url, Json interval) {
    auto r =
        test::call(net.app, "net_start_connectivity_watcher", Json{{"apiUrl", url}, {"checkIntervalSecs", interval}});
    ASSERT_TRUE(r.ok) << r.error();
    ASSERT_TRUE(r.value.is_null());
  }
  // No watcher may outlive the application handle it emits through.
  void TearDown() override {
    if (auto flag = current()) {
      flag->store(false);
      // Two references may remain: the local `flag` and the slot. The wait is generous because a
      // probe under way has to finish first.
      EXPECT_TRUE(finished(flag, 2, 8s));
    }
  }
};

TEST(NetProbe, AnyAnswerIsOnlineAndNoAnswerIsOffline) {
  ProbeServer server;
  // Even a 500 proves that the server can be reached, so it counts as online.
  server.status = 500;
  test::NetApp net;
  net.allow(server.loop);  // the service's own origin
  auto r = test::call(net.app, "net_check_connectivity", Json{{"apiUrl", server.url()}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["online"], true);
  EXPECT_TRUE(r.value["latencyMs"].is_number_unsigned());
  EXPECT_EQ(r.value["effectiveType"], net::effective_type_for(r.value["latencyMs"].get<std::uint32_t>()));
  EXPECT_EQ(server.heads.load(), 1);
  // Key order is part of the check: the object lists its keys in the order they were added, not
  // alphabetically.
  std::vector<std::string> keys;
  for (auto& [k, v] : r.value.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"online", "latencyMs", "effectiveType"}));

  // A URL that cannot be probed is an ordinary offline answer with null fields, not a command
  // error. The last address in the loop carries a NUL, kept by giving its length.
  const Json offline{{"online", false}, {"latencyMs", nullptr}, {"effectiveType", nullptr}};
  for (std::string url :
       {std::string("not a url"), std::string("file:///etc/hostname"),
        std::string("127.0.0.1:") + std::to_string(server.loop.port()), std::string("http://"),
        server.url() + std::string("\0x", 2)}) {
    auto off = test::call(net.app, "net_check_connectivity", Json{{"apiUrl", url}});
    ASSERT_TRUE(off.ok) << off.error();
    EXPECT_EQ(off.value, offline) << url;
  }
  EXPECT_EQ(server.heads.load(), 1);  // no scheme is guessed for a bare host:port
}

// A refused address gives an error, unlike a malformed one, which reads as offline. The host name
// is resolved before the check, so "localhost" is reported as 127.0.0.1.
TEST(NetProbe, AddressesOutsideTheDownloadRulesAreNeverProbed) {
  ProbeServer server;  // loopback, and not the service's origin
  test::NetApp net;
  const std::string port = std::to_string(server.loop.port());
  struct Case {
    std::string url;
    std::string error;
  } cases[] = {
      {"http://127.0.0.1:" + port + "/health", "Address not allowed: 127.0.0.1 is a loopback address"},
      {"http://localhost:" + port + "/health", "Address not allowed: 127.0.0.1 is a loopback address"},
      {"http://[::1]:" + port + "/health", "Address not allowed: ::1 is a loopback address"},
      // Never contacted: the guard refuses a private address before anything is sent.
      {"http://10.0.0.1/", "Address not allowed: 10.0.0.1 is a private address"},
  };
  for (const auto& c : cases) {
    auto r = test::call(net.app, "net_check_connectivity", Json{{"apiUrl", c.url}});
    EXPECT_EQ(r.error(), c.error) << c.url;
  }
  EXPECT_EQ(server.heads.load(), 0);

  // The watcher follows the same rules: a refused address reads as offline and is never probed.
  auto running = std::make_shared<std::atomic<bool>>(true);
  // The loop is run directly on a thread owned by this test, with its own flag. The flag must be
  // cleared before join, or the loop would go on probing and join would never return.
  std::thread watcher([&] { net::connectivity_watcher_loop(net.app, cases[0].url, 1, running); });
  EXPECT_TRUE(eventually([&] { return !net.events("net:connectivity-changed").empty(); }, 5s));
  running->store(false);
  watcher.join();
  EXPECT_EQ(net.events("net:connectivity-changed").front().payload, (Json{{"online", false}, {"latencyMs", nullptr}}));
  EXPECT_EQ(server.heads.load(), 0);
}

TEST(NetProbe, AnAnswerLaterThanTheTimeOutIsOffline) {
  ProbeServer server;
  server.delay = 1500ms;
  auto start = std::chrono::steady_clock::now();
  auto status = net::check_connectivity(server.url(), 300ms);
  EXPECT_FALSE(status.online);
  EXPECT_FALSE(status.latency_ms);
  // The bound of 1200 ms lies below the server's delay of 1500 ms, so the call must have given up
  // by itself. With five seconds allowed, the same slow server counts as online.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1200ms);
  EXPECT_EQ(net::check_connectivity(server.url(), 5s).online, true);
}

TEST_F(WatcherTest, ReportsTheFirstProbeAndEachFlipOnly) {
  auto server = std::make_unique<ProbeServer>();
  net.allow(server->loop);
  // The port is kept so that a second server can later answer at the address the watcher is still
  // probing.
  int port = server->loop.port();
  std::string url = server->url();
  start(url, 1);
  ASSERT_TRUE(eventually([&] { return changes().size() == 1; }, 3s));
  EXPECT_EQ(changes()[0]["online"], true);
  EXPECT_TRUE(changes()[0]["latencyMs"].is_number_unsigned());
  // Three probes with a single event show that the loop keeps running without reporting.
  ASSERT_TRUE(eventually([&] { return server->heads.load() >= 3; }, 5s));
  EXPECT_EQ(changes().size(), 1u);  // steady reachability sends nothing

  server.reset();
  ASSERT_TRUE(eventually([&] { return changes().size() == 2; }, 4s));
  EXPECT_EQ(changes()[1], (Json{{"online", false}, {"latencyMs", nullptr}}));

  test::LoopServer back(port);
  back.server.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  back.start();
  ASSERT_TRUE(eventually([&] { return changes().size() == 3; }, 4s));
  EXPECT_EQ(changes()[2]["online"], true);
}

TEST_F(WatcherTest, ANewStartStopsTheOldWatcherWithinASecond) {
  ProbeServer first, second;
  net.allow(first.loop);
  net.allow(second.loop);
  // A huge interval must neither overflow nor keep the old watcher alive.
  start(first.url(), std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(eventually([&] { return changes().size() == 1; }, 3s));
  // Holding the old flag here makes it possible to watch the first watcher after the slot has
  // moved on.
  auto old_flag = current();

  start(second.url(), 1);
  EXPECT_FALSE(old_flag->load());
  // The slot now holds the new flag, so this test's copy is the one reference left when the old
  // loop has returned.
  EXPECT_TRUE(finished(old_flag, 1, 1500ms));
  ASSERT_TRUE(eventually([&] { return changes().size() == 2; }, 3s));
  EXPECT_EQ(changes()[1]["online"], true);  // the new watcher reports even an unchanged state
  // The first server was probed once: its huge interval never ran out before the watcher was
  // replaced.
  EXPECT_EQ(first.heads.load(), 1);
  EXPECT_TRUE(current()->load());
}

TEST_F(WatcherTest, AZeroIntervalStillPausesASecond) {
  ProbeServer server;
  net.allow(server.loop);
  start(server.url(), 0);
  std::this_thread::sleep_for(2500ms);
  // With a pause of one second, probes fall near 0, 1 and 2 seconds, so about three fit into 2.5
  // seconds. The range leaves one either way for timing; a loop without a pause would far exceed
  // it.
  EXPECT_GE(server.heads.load(), 2);
  EXPECT_LE(server.heads.load(), 4);
}

TEST_F(WatcherTest, AbsentIntervalMeansThirtySeconds) {
  ProbeServer server;
  net.allow(server.loop);
  auto r = test::call(net.app, "net_start_connectivity_watcher", Json{{"apiUrl", server.url()}});
  ASSERT_TRUE(r.ok) << r.error();
  ASSERT_TRUE(eventually([&] { return changes().size() == 1; }, 3s));
  std::this_thread::sleep_for(1500ms);
  // An interval of one second would have brought a second probe by now.
  EXPECT_EQ(server.heads.load(), 1);
}

TEST_F(WatcherTest, BadIntervalIsRefusedByTheBridge) {
  auto r = test::call(net.app, "net_start_connectivity_watcher", Json{{"apiUrl", "x"}, {"checkIntervalSecs", -1}});
  EXPECT_FALSE(r.ok);
  // rfind with position 0 tests for a prefix, which leaves the parser's own reason after the colon
  // open. The refusal comes before any watcher starts, so the slot is still empty.
  EXPECT_EQ(r.error().rfind("invalid args `checkIntervalSecs` for command `net_start_connectivity_watcher`: ", 0), 0u)
      << r.error();
  EXPECT_FALSE(current());
}

}  // namespace
}  // namespace belvaren
