// net_upload_file against a loopback server: the form, progress, answers,
// retries and every early failure.
#include <gtest/gtest.h>

#include <atomic>

#include "test_network_util.hpp"

namespace belvaren {
namespace {

// Runs net_upload_file through a test application against a loopback HTTP server and compares what
// the server received with what the caller got back. The fixture's upload fills in a default
// address and token, the server's handler stores the parts and headers of each request and then
// lets the test's own callback shape the answer, and progress reads back the events emitted under
// one upload id. Retry waits are recorded rather than slept. A test that needs a special answer
// must set the callback before it uploads.
struct Part {
  std::string name, filename, content_type, content;
};

// An upload endpoint that records each request's parts in order.
struct UploadServer {
  test::LoopServer loop;
  std::mutex m;
  std::vector<std::vector<Part>> requests;
  // These run parallel to requests: the same index in all three describes one request, so they
  // must be appended together under the lock.
  std::vector<std::string> auth, content_length;
  // Receives the zero-based arrival number of the request, so a test can fail the first attempt
  // and accept the next. The default answer has a field besides url to show that extra fields are
  // tolerated.
  std::function<void(std::size_t, httplib::Response&)> answer = [](std::size_t, httplib::Response& res) {
    res.set_content(R"({"url":"https://files.example/stored/1","other":2})", "application/json");
  };

  UploadServer() {
    loop.server.Post(
        "/upload", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
          std::vector<Part> parts;
          // A request that is not multipart is still recorded, with no parts, so the count stays
          // true.
          if (req.is_multipart_form_data()) {
            reader(
                [&](const httplib::MultipartFormData& f) {
                  parts.push_back({f.name, f.filename, f.content_type, ""});
                  return true;
                },
                [&](const char* data, std::size_t n) {
                  // A part's content can arrive in several pieces. They belong to the part whose
                  // header came last, so appending to the last entry rebuilds it.
                  parts.back().content.append(data, n);
                  return true;
                });
          }
          std::size_t index;
          {
            // Handlers run on the server's threads while the test thread may call count().
            std::lock_guard lock(m);
            requests.push_back(std::move(parts));
            // The marker keeps a missing header distinct from one sent with an empty value.
            auth.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization") : "<none>");
            content_length.push_back(req.get_header_value("Content-Length"));
            index = requests.size() - 1;
          }
          // Called after the lock is released, so a callback may use count() without deadlocking.
          answer(index, res);
        });
    // A redirect that keeps the method: the body is read from disk again.
    loop.server.Post("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.status = 307;
      res.set_header("Location", "/upload");
    });
    // Routes are registered before the server starts listening, and start() returns once it is
    // running, so a test can upload at once.
    loop.start();
  }
  std::size_t count() {
    std::lock_guard lock(m);
    return requests.size();
  }
};

struct UploadTest : ::testing::Test {
  test::NetApp net;
  UploadServer server;
  // Replaces the retry sleeper for the life of the fixture; a fully failed upload would otherwise
  // wait 1 + 3 + 9 = 13 seconds.
  test::RecordedWaits waits;

  UploadTest() { net.allow(server.loop); }

  // Creates or overwrites a file of the given size in the test folder. Its pattern shifts over
  // time: byte 0 is 0 but byte 65536 is 5, so swapped or repeated pieces show up in a content
  // comparison.
  std::string file(const std::string& name, std::size_t size) {
    auto p = net.dir.path() / name;
    test::write_file(p, test::pattern_bytes(size));
    return p.string();
  }
  test::Outcome upload(Json args) {
    // Defaults apply only when the key is absent, so a null or empty value chosen by a test
    // reaches the command unchanged.
    if (!args.contains("uploadUrl")) args["uploadUrl"] = server.loop.url("/upload");
    if (!args.contains("authToken")) args["authToken"] = "tok-123";
    return test::call(net.app, "net_upload_file", std::move(args));
  }
  // Returns (loaded, percent) pairs in the order emitted. Events pile up over a test, so several
  // uploads in one test need different ids to be told apart.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> progress(const std::string& id) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> out;
    for (auto& e : net.events("net:upload-progress")) {
      if (e.payload["id"] != id) continue;
      out.emplace_back(e.payload["loaded"].get<std::uint64_t>(), e.payload["percent"].get<std::uint32_t>());
    }
    return out;
  }
};

TEST_F(UploadTest, SendsTheFormInOrderAndReportsEachPiece) {
  // One byte more than a 65536-byte piece, so the second piece holds a single byte. The upper-case
  // extension must still give image/jpeg.
  std::string path = file("photo.JPG", 65537);
  // Keys are inserted as b, a, c but expected as a, b, c, and the nested object is sorted too.
  // Strings are sent bare, other values as JSON text. The metadata's own fileName is added after
  // the built-in field and does not replace it.
  Json metadata = Json::object();
  metadata["b"] = 1;
  metadata["a"] = "x";
  metadata["c"] = Json::parse(R"({"z":1,"y":[true,null]})");
  metadata["fileName"] = "dup";
  auto r = upload({{"localPath", path}, {"metadata", metadata}, {"uploadId", "u-1"}});
  ASSERT_TRUE(r.ok) << r.error();

  EXPECT_EQ(r.value["remoteUrl"], "https://files.example/stored/1");
  EXPECT_EQ(r.value["fileSize"], 65537);
  std::vector<std::string> keys;
  for (auto& [k, v] : r.value.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"remoteUrl", "fileSize", "uploadDurationMs"}));
  EXPECT_TRUE(r.value["uploadDurationMs"].is_number_unsigned());

  ASSERT_EQ(server.count(), 1u);
  // The handler stores a request before answering it, so once the upload has returned the vectors
  // are read without the lock.
  const auto& parts = server.requests[0];
  ASSERT_EQ(parts.size(), 6u);
  EXPECT_EQ(parts[0].name, "file");
  EXPECT_EQ(parts[0].filename, "photo.JPG");
  EXPECT_EQ(parts[0].content_type, "image/jpeg");
  EXPECT_EQ(parts[0].content, test::pattern_bytes(65537));
  std::vector<std::pair<std::string, std::string>> fields;
  for (std::size_t i = 1; i < parts.size(); ++i) fields.emplace_back(parts[i].name, parts[i].content);
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"fileName", "photo.JPG"},
                                                                      {"a", "x"},
                                                                      {"b", "1"},
                                                                      {"c", R"({"y":[true,null],"z":1})"},
                                                                      {"fileName", "dup"}}));
  EXPECT_EQ(server.auth[0], "Bearer tok-123");
  EXPECT_FALSE(server.content_length[0].empty());  // declared length, not chunked

  EXPECT_EQ(progress("u-1"),
            (std::vector<std::pair<std::uint64_t, std::uint32_t>>{{0, 0}, {65536, 99}, {65537, 99}, {65537, 100}}));
}

TEST_F(UploadTest, ProgressTruncatesAndHoldsBelowHundredUntilTheAnswer) {
  // Percentages round down: 65536 * 100 / 300000 is 21.8 and becomes 21. The last piece would give
  // 100 but is capped at 99 until the server has answered. An empty id is kept as given, not
  // replaced by a generated one.
  auto r = upload({{"localPath", file("big.bin", 300000)}, {"uploadId", ""}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(progress(""),
            (std::vector<std::pair<std::uint64_t, std::uint32_t>>{
                {0, 0}, {65536, 21}, {131072, 43}, {196608, 65}, {262144, 87}, {300000, 99}, {300000, 100}}));
  EXPECT_EQ(server.requests[0][0].content_type, "application/octet-stream");
}

TEST_F(UploadTest, WithoutIdEveryEventCarriesTheGeneratedOne) {
  // Taken before the call, so the millisecond number in the generated id cannot be smaller.
  auto before =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  auto r = upload({{"localPath", file("small.png", 10)}, {"uploadId", nullptr}});
  ASSERT_TRUE(r.ok) << r.error();
  auto events = net.events("net:upload-progress");
  // Ten bytes fit in one piece: the opening event, that piece at 99, and the final 100.
  ASSERT_EQ(events.size(), 3u);
  std::string id = events[0].payload["id"];
  ASSERT_EQ(id.rfind("upload-", 0), 0u);
  EXPECT_GE(std::stoll(id.substr(7)), before);
  for (auto& e : events) EXPECT_EQ(e.payload["id"], id);
}

TEST_F(UploadTest, EarlyFailuresSendNothing) {
  auto empty = upload({{"localPath", file("empty.jpg", 0)}});
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.error(), "Cannot upload empty file");

  std::string missing = (net.dir.path() / "nope.jpg").string();
  auto gone = upload({{"localPath", missing}});
  EXPECT_EQ(gone.error(), "Failed to read file '" + missing + "': No such file or directory");

  auto folder = upload({{"localPath", net.dir.path().string()}});
  EXPECT_EQ(folder.error(), "Failed to read file '" + net.dir.path().string() + "': Is a directory");

  // The explicit length keeps the NUL inside the string. The part before it names a real file, so
  // a path cut short at the NUL would upload that file instead of failing.
  auto nul = upload({{"localPath", file("x.jpg", 5) + std::string("\0.png", 5)}});
  EXPECT_NE(nul.error().find("path contains a NUL byte"), std::string::npos) << nul.error();

  auto nul_url =
      upload({{"localPath", file("y.jpg", 5)}, {"uploadUrl", server.loop.url("/upload") + std::string("\0x", 2)}});
  EXPECT_EQ(nul_url.error(), "Invalid URL: contains a NUL byte");

  EXPECT_EQ(server.count(), 0u);
  // Even the opening event is absent, so these checks come before any progress is reported.
  EXPECT_TRUE(net.events("net:upload-progress").empty());
}

TEST_F(UploadTest, ServerErrorsAreRetriedFourTimesWithGrowingWaits) {
  server.answer = [](std::size_t, httplib::Response& res) {
    res.status = 500;
    res.set_content("disk full", "text/plain");
  };
  auto r = upload({{"localPath", file("a.jpg", 70000)}, {"uploadId", "u"}});
  EXPECT_EQ(r.error(), "Upload failed after 3 retries: HTTP 500 Internal Server Error: disk full");
  // One first attempt plus three retries, with a wait between attempts but none after the last.
  EXPECT_EQ(server.count(), 4u);
  EXPECT_EQ(waits.waits(), (std::vector<std::uint64_t>{1000, 3000, 9000}));
  // Each attempt counts again from its first piece; the opening event is not repeated.
  auto p = progress("u");
  std::vector<std::pair<std::uint64_t, std::uint32_t>> attempt{{65536, 93}, {70000, 99}};
  std::vector<std::pair<std::uint64_t, std::uint32_t>> expected{{0, 0}};
  for (int i = 0; i < 4; ++i) expected.insert(expected.end(), attempt.begin(), attempt.end());
  EXPECT_EQ(p, expected);
}

TEST_F(UploadTest, AFailedAttemptIsFollowedByASuccessfulOne) {
  server.answer = [](std::size_t i, httplib::Response& res) {
    if (i == 0) {
      // A client error such as 401 is retried just like a server error.
      res.status = 401;
      return;
    }
    res.set_content(R"({"url":"u2"})", "application/json");
  };
  auto r = upload({{"localPath", file("a.mp4", 10)}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["remoteUrl"], "u2");
  EXPECT_EQ(server.count(), 2u);
  EXPECT_EQ(server.requests[1][0].content_type, "video/mp4");
  EXPECT_EQ(waits.waits(), (std::vector<std::uint64_t>{1000}));
}

// An answer with a success status but an unusable body is not retried, since the file has already
// been delivered.
TEST_F(UploadTest, BadAnswersEndTheCallAtOnceAfterTheFinalEvent) {
  struct Case {
    std::string body, expected_prefix;
  } cases[] = {
      {"not json", "Failed to parse response: "},
      {R"({"url":42})", "Response missing 'url' field"},
      {R"(["url"])", "Response missing 'url' field"},
      {R"({"href":"x"})", "Response missing 'url' field"},
  };
  for (const auto& c : cases) {
    server.answer = [&](std::size_t, httplib::Response& res) { res.set_content(c.body, "application/json"); };
    std::size_t before = server.count();
    // The body doubles as the upload id, which separates this case's events from those of earlier
    // cases.
    auto r = upload({{"localPath", file("a.gif", 10)}, {"uploadId", c.body}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error().rfind(c.expected_prefix, 0), 0u) << r.error();
    EXPECT_EQ(server.count(), before + 1) << c.body;
    EXPECT_EQ(progress(c.body).back(), (std::pair<std::uint64_t, std::uint32_t>{10, 100})) << c.body;
  }
  EXPECT_TRUE(waits.waits().empty());
}

TEST_F(UploadTest, MetadataOtherThanAnObjectAddsNoField) {
  for (Json m : {Json(nullptr), Json("text"), Json(5), Json::array({1, 2})}) {
    std::size_t before = server.count();
    auto r = upload({{"localPath", file("a.webp", 3)}, {"metadata", m}});
    ASSERT_TRUE(r.ok) << r.error();
    ASSERT_EQ(server.count(), before + 1);
    // Only the file and the built-in fileName field remain.
    EXPECT_EQ(server.requests.back().size(), 2u) << m.dump();
  }
}

TEST_F(UploadTest, UnsendableRequestsFailEveryAttemptWithoutLeakingTheToken) {
  // Addresses that are no service origin are refused before any attempt.
  const std::string refusal = "Upload address not allowed: files are sent only to the school service (" +
                              *bounds::origin_of(server.loop.url("/")) + ")";
  // The last address shares the server's host but not its port, which is enough to make it another
  // origin.
  for (std::string url : {"not a url", "file:///etc/passwd", "http://127.0.0.1:1/upload"})
    EXPECT_EQ(upload({{"localPath", file("a.jpg", 3)}, {"uploadUrl", url}}).error(), refusal) << url;
  EXPECT_TRUE(waits.waits().empty());

  // The line break would start a second header, so the value is rejected on each attempt before
  // anything is sent, and the error must not quote it.
  std::string token = "secret-token\r\nX-Injected: 1";
  auto bad_token = upload({{"localPath", file("a.jpg", 3)}, {"authToken", token}});
  EXPECT_EQ(bad_token.error(), "Upload failed after 3 retries: Request error: invalid Authorization header value");
  EXPECT_EQ(bad_token.error().find("secret-token"), std::string::npos);

  // Allowing this origin lets the upload pass the address check and fail at the connection
  // instead. Only the start of the message is compared because the rest depends on the transport.
  net.origins->urls.push_back("http://127.0.0.1:1");
  auto refused = upload({{"localPath", file("a.jpg", 3)}, {"uploadUrl", "http://127.0.0.1:1/upload"}});
  EXPECT_EQ(refused.error().rfind("Upload failed after 3 retries: Request error: ", 0), 0u) << refused.error();

  EXPECT_EQ(server.count(), 0u);
  // Three waits from the bad token and three from the refused connection; the refused addresses
  // added none.
  EXPECT_EQ(waits.waits().size(), 6u);
}

TEST_F(UploadTest, ARedirectKeepingThePostSendsTheWholeFileAgain) {
  // The file spans several pieces, so the redirected request is complete only if reading starts
  // again from the first byte. The redirecting route records nothing, hence a count of one.
  auto r = upload({{"localPath", file("r.png", 200000)}, {"uploadUrl", server.loop.url("/moved")}});
  ASSERT_TRUE(r.ok) << r.error();
  ASSERT_EQ(server.count(), 1u);
  EXPECT_EQ(server.requests[0][0].content, test::pattern_bytes(200000));
  EXPECT_EQ(server.auth[0], "Bearer tok-123");  // same origin
}

TEST_F(UploadTest, EmptyTokenStillSendsTheBearerHeader) {
  auto r = upload({{"localPath", file("a.jpg", 3)}, {"authToken", ""}});
  ASSERT_TRUE(r.ok) << r.error();
  // Compares just the prefix, so the space after the scheme may be kept or trimmed.
  EXPECT_EQ(server.auth[0].rfind("Bearer", 0), 0u) << server.auth[0];
}

TEST_F(UploadTest, MissingArgumentsAreRefusedByTheBridge) {
  // Calls the command directly because the fixture's upload would fill in the missing address.
  auto r = test::call(net.app, "net_upload_file", Json{{"localPath", "x"}, {"authToken", "t"}});
  EXPECT_EQ(r.error(),
            "invalid args `uploadUrl` for command `net_upload_file`: command net_upload_file missing required key "
            "uploadUrl");
}

}  // namespace
}  // namespace belvaren
