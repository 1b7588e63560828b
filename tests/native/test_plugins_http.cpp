// The HTTP plug-in against a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "test_plugins_support.hpp"

namespace belvaren {
namespace {

// Collects six bits per character and emits a byte whenever eight are ready. For "Qg==": Q is 16
// and g is 32, so `buf` is 16 * 64 + 32 = 1056 with 12 bits; shifted right by 4 that is 66, the
// letter B. The padding then ends the loop.
std::string decode_base64(const std::string& in) {
  static const std::string table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buf = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    auto v = table.find(c);
    if (v == std::string::npos) continue;
    // Bits already emitted are left in `buf`. They move out at the top of the unsigned value, and
    // the 0xff mask hides them until then.
    buf = (buf << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buf >> bits) & 0xff);
    }
  }
  return out;
}

// Repeatable test data. The `i / 7` term stops it from repeating every 256 bytes: byte 0 is 0 but
// byte 256 is 36, so a lost or misplaced block shows up in a comparison.
std::string pattern_bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + i / 7) & 0xff);
  return s;
}

class HttpFixture : public ::testing::Test {
 protected:
  // The order matters: routes first, then the port, then the listening thread, and last the
  // grants, which need the port for their address.
  void SetUp() override {
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Test", "présent");
      res.set_content("bonjour", "text/plain");
      // Echo what the plug-in sent, so the test sees that no token was added.
      res.set_header("X-Seen-Authorization", req.has_header("Authorization") ? "yes" : "no");
      // Gives an empty value when the request had no X-Custom header.
      res.set_header("X-Seen-Custom", req.get_header_value("X-Custom"));
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/octet-stream");
    });
    server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(big.size(), "application/pdf",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // Hands over at most 64 KiB per call, so the body leaves the
                                 // server in many writes; the library calls again with the next
                                 // offset.
                                 std::size_t n = std::min<std::size_t>(length, 64 * 1024);
                                 return sink.write(big.data() + offset, n);
                               });
    });
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink& sink) {
        std::string chunk(16 * 1024, 'x');
        // A failed write means the client has gone. The flag is set here and also in the
        // completion callback, so either way of ending tells the cancel test.
        if (!sink.write(chunk.data(), chunk.size())) {
          endless_stopped = true;
          return false;
        }
        endless_sent += chunk.size();
        // Slows the stream to at most about 3 MiB per second, so it does not flood the client
        // before the cancel.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
      }, [this](bool) { endless_stopped = true; });
    });
    // Gives up after 100 waits of 50 ms, about five seconds, or as soon as TearDown sets
    // `release_hold`.
    server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      // Answers late, so a cancel arrives before the status line.
      for (int i = 0; i < 100 && !release_hold; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      res.set_content("late", "text/plain");
    });
    server.Get("/to-hello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Another loopback address on the same port, so the host alone puts it outside the scope.
    // `port` is read when the request arrives, because it is still 0 when this handler is
    // registered.
    server.Get("/to-elsewhere", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.2:" + std::to_string(port) + "/hello");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    thread = std::thread([this] { server.listen_after_bind(); });
    // stop() is a no-op until the server runs; wait so TearDown can always end it.
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server.is_running());
    base = "http://127.0.0.1:" + std::to_string(port);

    // The granted scopes, plus this server.
    GrantTable grants = test::default_grants();
    // `at` throws if one of these ids has no scope, so a change in the grant table shows up here
    // at once.
    for (std::uint64_t id = 1; id <= 5; ++id)
      grants.command_scopes.at(id).allow.push_back(Json{{"url", base + "/**"}});
    // Built here and not as a plain member, because the grants depend on a port known only at run
    // time.
    h = std::make_unique<test::PluginHarness>(std::move(grants));
    h->builder.plugin(make_http_plugin());
  }

  // Runs even when SetUp stopped at a failed assertion, hence the `joinable` check. Releasing
  // /hold comes first, or the join could wait for that handler to finish sleeping.
  void TearDown() override {
    release_hold = true;
    server.stop();
    if (thread.joinable()) thread.join();
  }

  // Registers the request and yields its id; `send` then waits for the answer. Keys in `extra`
  // replace the defaults, so {"method", "POST"} overrides GET.
  test::Outcome fetch(const std::string& url, Json extra = Json::object()) {
    Json config = {{"method", "GET"}, {"url", url}, {"headers", Json::array()}};
    config.update(extra);
    return h->call("plugin:http|fetch", Json{{"clientConfig", config}});
  }
  // Trades the request id for an answer that carries a second id, which belongs to the body and is
  // the one `read` expects.
  test::Outcome send(const Json& rid) { return h->call("plugin:http|fetch_send", Json{{"rid", rid}}); }
  test::Outcome read(const Json& rid) { return h->call("plugin:http|fetch_read_body", Json{{"rid", rid}}); }

  // Reads the body to its end; `chunks` counts the reads that carried bytes.
  std::string read_all(const Json& rid, int* chunks = nullptr) {
    // The loop is bounded so that a body without an end cannot hang the test.
    std::string body;
    for (int i = 0; i < 10000; ++i) {
      auto r = read(rid);
      EXPECT_TRUE(r.ok) << r.error();
      // Leaves by hand because the ASSERT macros cannot be used in a function that returns a
      // value.
      if (!r.ok) break;
      std::string part = decode_base64(r.value["data"].get<std::string>());
      if (!part.empty() && chunks) ++*chunks;
      body += part;
      // Checked after appending, so bytes that come along with the final answer are kept.
      if (r.value["done"].get<bool>()) break;
    }
    return body;
  }

  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string base;
  // The odd 123 bytes make the last read a partial one.
  std::string big = pattern_bytes(5 * 1024 * 1024 + 123);
  // Atomic, like the two below, because the server's threads and the test thread share them.
  std::atomic<bool> endless_stopped{false};
  std::atomic<std::size_t> endless_sent{0};
  std::atomic<bool> release_hold{false};
  std::unique_ptr<test::PluginHarness> h;
};

TEST_F(HttpFixture, FetchesStatusHeadersAndBody) {
  auto rid = fetch(base + "/hello", {{"headers", Json::array({Json::array({"X-Custom", "42"})})}});
  ASSERT_TRUE(rid.ok) << rid.error();
  auto res = send(rid.value);
  ASSERT_TRUE(res.ok) << res.error();
  EXPECT_EQ(res.value["status"], 200);
  EXPECT_EQ(res.value["statusText"], "OK");
  EXPECT_EQ(res.value["url"], base + "/hello");
  std::map<std::string, std::string> headers;
  // Names are looked up in lower case below although the server set "X-Test": the plug-in reports
  // them lowered.
  for (const auto& pair : res.value["headers"]) headers[pair[0].get<std::string>()] = pair[1].get<std::string>();
  EXPECT_EQ(headers["content-type"], "text/plain");
  EXPECT_EQ(headers["x-test"], "présent");
  EXPECT_EQ(headers["x-seen-authorization"], "no");
  EXPECT_EQ(headers["x-seen-custom"], "42");
  EXPECT_EQ(read_all(res.value["rid"]), "bonjour");
  // The body resource is gone once read to its end; the request was taken by send.
  EXPECT_EQ(read(res.value["rid"]).error(), "invalid resource id: " + res.value["rid"].dump());
  EXPECT_EQ(send(rid.value).error(), "invalid resource id: " + rid.value.dump());
}

TEST_F(HttpFixture, ErrorStatusesRedirectsAndBodies) {
  auto missing = send(fetch(base + "/missing").value);
  ASSERT_TRUE(missing.ok);
  // An error status is still a successful call; the page gets the number and the body.
  EXPECT_EQ(missing.value["status"], 404);
  EXPECT_EQ(missing.value["statusText"], "Not Found");
  EXPECT_EQ(read_all(missing.value["rid"]), "nope");

  auto redirected = send(fetch(base + "/to-hello").value);
  ASSERT_TRUE(redirected.ok) << redirected.error();
  EXPECT_EQ(redirected.value["status"], 200);
  EXPECT_EQ(redirected.value["url"], base + "/hello");
  EXPECT_EQ(read_all(redirected.value["rid"]), "bonjour");

  // A redirect out of the scope is refused like the address itself.
  auto out = send(fetch(base + "/to-elsewhere").value);
  EXPECT_FALSE(out.ok);
  // Names the redirect's target and not the address that was fetched.
  EXPECT_EQ(out.error(), "url not allowed on the configured scope: http://127.0.0.2:" + std::to_string(port) + "/hello");
  // Not followed when the page asks for no redirects.
  auto kept = send(fetch(base + "/to-hello", {{"maxRedirections", 0}}).value);
  ASSERT_TRUE(kept.ok);
  EXPECT_EQ(kept.value["status"], 302);

  auto echo = send(fetch(base + "/echo", {{"method", "POST"}, {"data", {0, 200, 65}}}).value);
  ASSERT_TRUE(echo.ok) << echo.error();
  // The literal is split because "\xc8A" would be read as one longer hex escape. The length is
  // given because the first byte is NUL, which would otherwise end the string at once.
  EXPECT_EQ(read_all(echo.value["rid"]), std::string("\0\xc8" "A", 3));
}

TEST_F(HttpFixture, StreamsALargeBodyInChunks) {
  auto res = send(fetch(base + "/big").value);
  ASSERT_TRUE(res.ok) << res.error();
  int chunks = 0;
  std::string body = read_all(res.value["rid"], &chunks);
  EXPECT_EQ(body.size(), big.size());
  // Compared as a bool so that a failure does not print two 5 MiB strings.
  EXPECT_TRUE(body == big);
  // 5 MiB is ten full reads of 512 KiB and the extra 123 bytes need one more, so at least 11 are
  // expected; the bound leaves a little room.
  EXPECT_GE(chunks, 10);  // at most 512 KiB per read
}

TEST_F(HttpFixture, CancellingStopsTheTransfer) {
  auto res = send(fetch(base + "/endless").value);
  ASSERT_TRUE(res.ok) << res.error();
  auto first = read(res.value["rid"]);
  ASSERT_TRUE(first.ok);
  EXPECT_FALSE(first.value["done"].get<bool>());
  EXPECT_TRUE(h->call("plugin:http|fetch_cancel_body", Json{{"rid", res.value["rid"]}}).ok);
  // Waits up to 200 * 25 ms, five seconds, since the server notices the cancel only when a later
  // write fails.
  for (int i = 0; i < 200 && !endless_stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(endless_stopped) << "the server kept sending after the cancel";
  EXPECT_FALSE(read(res.value["rid"]).ok);

  // A request cancelled before its answer: the waiting send fails, nothing hangs.
  auto rid = fetch(base + "/hold");
  ASSERT_TRUE(rid.ok);
  // `send` blocks this thread, so the cancel has to come from another one. The delay gives the
  // send time to start waiting.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    h->call("plugin:http|fetch_cancel", Json{{"rid", rid.value}});
  });
  auto sent = send(rid.value);
  canceller.join();
  // Either the send was already waiting (cancelled) or the request was gone (taken by the cancel).
  EXPECT_FALSE(sent.ok);
  EXPECT_TRUE(sent.error() == "Request cancelled" || sent.error() == "invalid resource id: " + rid.value.dump())
      << sent.error();
  // Whichever side took the request, its id cannot be used again.
  EXPECT_EQ(send(rid.value).error(), "invalid resource id: " + rid.value.dump());
}

TEST_F(HttpFixture, RefusesAddressesOutsideTheScope) {
  struct Case {
    std::string url;
    bool in_scope;
  };
  const std::vector<Case> cases = {
      {"http://127.0.0.2:" + std::to_string(port) + "/hello", false},
      {"http://example.invalid/doc.pdf", false},
      {"file:///etc/passwd", false},
      {"ftp://127.0.0.1/x", false},
      {"http://127.0.0.1:" + std::to_string(port) + "@evil.invalid/", false},  // user information is not the host
      {"not a url", false},
      {"https://127.0.0.1:1/doc.pdf", true},  // any https address passes; the connection then fails
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto rid = fetch(c.url);
    if (!c.in_scope) {
      EXPECT_FALSE(rid.ok);
      EXPECT_EQ(rid.error(), "url not allowed on the configured scope: " + c.url);
    } else {
      ASSERT_TRUE(rid.ok) << rid.error();
      auto res = send(rid.value);
      EXPECT_FALSE(res.ok);
      // `rfind` with position 0 is a starts-with test; the text after the prefix is the connection
      // error and is not fixed here.
      EXPECT_EQ(res.error().rfind("error sending request for url (https://127.0.0.1:1/doc.pdf): ", 0), 0u)
          << res.error();
    }
  }
  // With the application's own grants, a plain-http address is refused.
  test::PluginHarness plain;
  plain.builder.plugin(make_http_plugin());
  // Leaves out `headers`, and the answer is still the scope refusal, not an argument error.
  auto refused = plain.call("plugin:http|fetch", Json{{"clientConfig", {{"method", "GET"}, {"url", base + "/hello"}}}});
  EXPECT_EQ(refused.error(), "url not allowed on the configured scope: " + base + "/hello");

  // Malformed requests.
  EXPECT_FALSE(fetch(base + "/hello", {{"headers", Json::array({Json::array({"X-A", "1\r\nInjected: yes"})})}}).ok);
  // A space is not allowed in a header name, nor in the method of the next case; both are refused
  // by `fetch`, before anything is sent.
  EXPECT_FALSE(fetch(base + "/hello", {{"headers", Json::array({Json::array({"Bad Name", "1"})})}}).ok);
  EXPECT_FALSE(fetch(base + "/hello", {{"method", "GE T"}}).ok);
  EXPECT_EQ(h->call("plugin:http|fetch", Json::object()).error(),
            "invalid args `clientConfig` for command `fetch`: missing required key clientConfig");
  EXPECT_EQ(send(Json(987654)).error(), "invalid resource id: 987654");
  // Other windows are refused by the authority.
  EXPECT_EQ(h->call("plugin:http|fetch", Json{{"clientConfig", {{"url", base + "/hello"}}}}, "popup").error(),
            "Command plugin:http|fetch not allowed by ACL");
}

}  // namespace
}  // namespace belvaren
