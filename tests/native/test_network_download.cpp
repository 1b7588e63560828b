// net_download_file against a loopback server: targets, progress, the media
// records, retries, stream failures and concurrent downloads.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "commands/net_download.hpp"
#include "db/queries.hpp"
#include "framework/paths.hpp"
#include "framework/plugin.hpp"
#include "test_network_util.hpp"
#include "test_plugins_support.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// Drives net_download_file through the application and compares what a download leaves behind: the
// returned JSON, the file on disk, the progress events and the row in media_cache, read back into
// this struct. The fixture owns the application, a loopback server and a log of the retry pauses.
// A test first registers its handlers, then calls start(), then download(), and afterwards reads
// events and rows through the helpers. Handlers run on server threads, so the request counter is
// atomic and the recorded headers are guarded by a mutex.
struct Record {
  std::string local_path;
  // Starts at -1 because 0 is a real size, the one an empty body gets.
  std::int64_t size = -1;
  std::optional<std::string> mime;
  bool width_null = false, height_null = false;
  std::string accessed, created;
};

struct DownloadTest : ::testing::Test {
  test::NetApp net;
  test::LoopServer loop;
  test::RecordedWaits waits;
  std::atomic<int> requests{0};
  std::mutex m;
  std::vector<std::string> auth;
  // 200000 bytes are three full steps of 65536 and 3392 more, so a download passes three progress
  // marks and still has a rest to deliver.
  const std::string body200k = test::pattern_bytes(200000);

  DownloadTest() { net.allow(loop); }

  // Serves `body` in pieces of `piece` bytes, with or without a declared length.
  void serve(const std::string& path, const std::string* body, bool declared, std::size_t piece = 16384,
             int piece_delay_ms = 0) {
    // The lambda copies the pointer, not the bytes, so the string behind `body` has to live until
    // the last request has been served.
    loop.server.Get(path, [=, this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      {
        std::lock_guard lock(m);
        auth.push_back(req.get_header_value("Authorization"));
      }
      // `offset` is the number of bytes already sent. The last piece is cut to what is left: after
      // twelve pieces of 16384 from 200000 bytes, 3392 remain.
      auto provide = [=](std::size_t offset, httplib::DataSink& sink) {
        if (piece_delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(piece_delay_ms));
        std::size_t n = std::min(piece, body->size() - offset);
        sink.write(body->data() + offset, n);
        return true;
      };
      if (declared) {
        res.set_content_provider(
            body->size(), "application/octet-stream",
            [=](std::size_t offset, std::size_t, httplib::DataSink& sink) { return provide(offset, sink); });
      } else {
        // Without a declared length the server cannot tell where the body ends, so done() has to
        // be called once the offset reaches the size. The client sees no total until then.
        res.set_chunked_content_provider("application/octet-stream", [=](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= body->size()) {
            sink.done();
            return true;
          }
          return provide(offset, sink);
        });
      }
    });
  }
  void start() { loop.start(); }

  // The media folder is created here only for a named target, because such a download does not
  // make parent folders. Without a target it is left alone, so a test can see the command create
  // it.
  test::Outcome download(const std::string& url, std::optional<std::string> dest = std::nullopt) {
    Json args{{"url", url}, {"authToken", "tok"}};
    if (dest) {
      fs::create_directories(media_dir());
      args["destPath"] = *dest;
    }
    return test::call(net.app, "net_download_file", args);
  }
  // Keeps the order of emission and drops events of other URLs, since several downloads of one
  // test share the event list. Each entry is loaded, total, percent.
  std::vector<std::array<std::uint64_t, 3>> progress(const std::string& url) {
    std::vector<std::array<std::uint64_t, 3>> out;
    for (auto& e : net.events("net:download-progress")) {
      if (e.payload["url"] != url) continue;
      out.push_back({e.payload["loaded"].get<std::uint64_t>(), e.payload["total"].get<std::uint64_t>(),
                     e.payload["percent"].get<std::uint64_t>()});
    }
    return out;
  }
  // Reads the row over the application's own connection. A failed look-up and a missing row both
  // come back empty, so a test that expects no row cannot tell them apart by this helper.
  std::optional<Record> record(const std::string& url) {
    auto state = net.app.state().get<db::DbState>();
    auto r = state->with_connection([&](sqlite3* db) -> Result<std::optional<Record>> {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db,
                         "SELECT local_path, size_bytes, mime_type, width IS NULL, height IS NULL, last_accessed_at, "
                         "created_at FROM media_cache WHERE url = ?1",
                         -1, &s, nullptr);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
      // depend on the lifetime of the string.
      sqlite3_bind_text(s, 1, url.c_str(), -1, SQLITE_TRANSIENT);
      std::optional<Record> out;
      // Column texts belong to the statement and vanish with finalize, so they are copied into the
      // record's strings first.
      if (sqlite3_step(s) == SQLITE_ROW) {
        Record rec;
        rec.local_path = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        rec.size = sqlite3_column_int64(s, 1);
        // A NULL column returns a null pointer, from which no std::string may be built. The type
        // is tested first, and `mime` stays empty for NULL.
        if (sqlite3_column_type(s, 2) != SQLITE_NULL)
          rec.mime = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        rec.width_null = sqlite3_column_int(s, 3);
        rec.height_null = sqlite3_column_int(s, 4);
        rec.accessed = reinterpret_cast<const char*>(sqlite3_column_text(s, 5));
        rec.created = reinterpret_cast<const char*>(sqlite3_column_text(s, 6));
        out = rec;
      }
      sqlite3_finalize(s);
      return out;
    });
    return r.ok() ? r.value() : std::nullopt;
  }
  // Moves the access time far into the past, so that a later update shows up however quickly it
  // follows the first download.
  void set_accessed(const std::string& url, const std::string& when) {
    auto state = net.app.state().get<db::DbState>();
    (void)state->with_connection([&](sqlite3* db) -> Status {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, "UPDATE media_cache SET last_accessed_at = ?1 WHERE url = ?2", -1, &s, nullptr);
      sqlite3_bind_text(s, 1, when.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, url.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(s);
      sqlite3_finalize(s);
      return ok_status();
    });
  }
  fs::path media_dir() { return net.media_dir(); }
};

TEST_F(DownloadTest, FreshDownloadGoesToTheMediaFolderWithThrottledProgressAndARecord) {
  serve("/files/data.bin", &body200k, true);
  start();
  std::string url = loop.url("/files/data.bin");
  // Nothing has made the folder yet, so the download has to create it itself.
  ASSERT_FALSE(fs::exists(media_dir()));

  auto r = download(url);
  ASSERT_TRUE(r.ok) << r.error();
  fs::path expected = media_dir() / net::media_cache_file_name(url);
  EXPECT_EQ(r.value, (Json{{"localPath", expected.string()}, {"sizeBytes", 200000}, {"wasCached", false}}));
  EXPECT_EQ(test::read_file(expected), body200k);
  // The body is collected under this second name; after a success it must be gone and only the
  // final file remain.
  EXPECT_FALSE(fs::exists(expected.string() + ".tmp-download"));
  EXPECT_EQ(auth, std::vector<std::string>{"Bearer tok"});

  // An event follows each full 65536 bytes: 131072 of 200000 is 65.5 percent and reads 65. The
  // last 3392 bytes reach no further mark and appear in the closing event, the one that says 100.
  EXPECT_EQ(progress(url),
            (std::vector<std::array<std::uint64_t, 3>>{
                {65536, 200000, 32}, {131072, 200000, 65}, {196608, 200000, 98}, {200000, 200000, 100}}));

  auto rec = record(url);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->local_path, expected.string());
  EXPECT_EQ(rec->size, 200000);
  EXPECT_FALSE(rec->mime);  // .bin is stored as NULL
  EXPECT_TRUE(rec->width_null && rec->height_null);
  // A new row gets one time for both columns; they part when the file is next answered from the
  // record.
  EXPECT_EQ(rec->accessed, rec->created);
  EXPECT_NE(rec->created.find("+00:00"), std::string::npos);
}

TEST_F(DownloadTest, LengthlessSinglePieceAndEmptyBodies) {
  static const std::string piece = test::pattern_bytes(65536);
  serve("/chunked.mp4", &body200k, false);
  // The body is exactly one progress step long and is sent in one piece, which puts the streaming
  // event and the closing event at the same byte count.
  serve("/one.jpg", &piece, true, 65536);
  loop.server.Get("/empty.png",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("", "image/png"); });
  start();

  auto chunked = download(loop.url("/chunked.mp4"));
  ASSERT_TRUE(chunked.ok) << chunked.error();
  // With no total there is nothing to take a percentage of, so no event is sent while streaming.
  // The closing event uses the received size as the total.
  EXPECT_EQ(progress(loop.url("/chunked.mp4")), (std::vector<std::array<std::uint64_t, 3>>{{200000, 200000, 100}}));
  // The server declared application/octet-stream; the recorded type comes from the extension of
  // the file.
  EXPECT_EQ(record(loop.url("/chunked.mp4"))->mime, "video/mp4");

  auto one = download(loop.url("/one.jpg"));
  ASSERT_TRUE(one.ok) << one.error();
  // Both events report 65536 of 65536. The first stops at 99 because the file is not finished yet,
  // the second says 100.
  EXPECT_EQ(progress(loop.url("/one.jpg")),
            (std::vector<std::array<std::uint64_t, 3>>{{65536, 65536, 99}, {65536, 65536, 100}}));

  auto e = download(loop.url("/empty.png"));
  ASSERT_TRUE(e.ok) << e.error();
  EXPECT_EQ(e.value["sizeBytes"], 0);
  EXPECT_EQ(fs::file_size(e.value["localPath"].get<std::string>()), 0u);
  // An empty body passes no mark and has a total of 0, yet still ends with one event at 100
  // percent.
  EXPECT_EQ(progress(loop.url("/empty.png")), (std::vector<std::array<std::uint64_t, 3>>{{0, 0, 100}}));
  EXPECT_EQ(record(loop.url("/empty.png"))->size, 0);
}

TEST_F(DownloadTest, RecordedFileAnswersWithoutARequestAndAGoneOneIsFetchedAgain) {
  serve("/a.jpg", &body200k, true);
  start();
  std::string url = loop.url("/a.jpg");
  auto first = download(url);
  ASSERT_TRUE(first.ok) << first.error();
  set_accessed(url, "2000-01-01T00:00:00+00:00");
  std::size_t events_before = net.app.events().size();

  auto elsewhere = media_dir() / "other.jpg";
  // The record decides before the target is looked at: the answer names the file of the first
  // download, and the new destination is neither written nor created.
  auto hit = download(url, elsewhere.string());
  ASSERT_TRUE(hit.ok) << hit.error();
  EXPECT_EQ(hit.value, (Json{{"localPath", first.value["localPath"]}, {"sizeBytes", 200000}, {"wasCached", true}}));
  EXPECT_EQ(requests.load(), 1);
  // A cached answer sends no progress events at all.
  EXPECT_EQ(net.app.events().size(), events_before);
  EXPECT_FALSE(fs::exists(elsewhere));
  EXPECT_NE(record(url)->accessed, "2000-01-01T00:00:00+00:00");

  // The row stays while the file goes. A record counts only as long as its file exists, so the
  // next call must go back to the server.
  fs::remove(first.value["localPath"].get<std::string>());
  auto again = download(url);
  ASSERT_TRUE(again.ok) << again.error();
  EXPECT_EQ(again.value["wasCached"], false);
  EXPECT_EQ(requests.load(), 2);
  EXPECT_EQ(test::read_file(again.value["localPath"].get<std::string>()), body200k);
  EXPECT_EQ(record(url)->mime, "image/jpeg");
}

TEST_F(DownloadTest, ABrokenBodyEndsAtOnceAndLeavesThePartialFile) {
  loop.server.Get("/broken.bin", [this](const httplib::Request&, httplib::Response& res) {
    ++requests;
    // The head promises 200000 bytes, but after five pieces of 20000 the provider returns false
    // and the connection is dropped.
    res.set_content_provider(200000, "application/octet-stream",
                             [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset >= 100000) return false;  // drop the connection mid-body
                               sink.write(body200k.data() + offset, 20000);
                               return true;
                             });
  });
  start();
  auto dest = (media_dir() / "broken.bin").string();
  auto r = download(loop.url("/broken.bin"), dest);
  EXPECT_EQ(r.error().rfind("Download stream error: ", 0), 0u) << r.error();
  // Retries cover failures up to the response head. Once a body has begun, an error is final, so
  // there is one request and no pause.
  EXPECT_EQ(requests.load(), 1);
  EXPECT_TRUE(waits.waits().empty());
  EXPECT_TRUE(fs::exists(dest + ".tmp-download"));
  EXPECT_FALSE(fs::exists(dest));
  // The row is written only for a finished download; a partial file must never answer a later
  // call.
  EXPECT_FALSE(record(loop.url("/broken.bin")));
}

TEST_F(DownloadTest, ASuccessHeadWithoutAnyBodyByteStillCreatesThePartialFile) {
  loop.server.Get("/headonly.bin", [this](const httplib::Request&, httplib::Response& res) {
    ++requests;
    // Returning false at offset 0 ends the connection after the head, before any body byte.
    res.set_content_provider(200000, "application/octet-stream",
                             [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  });
  start();
  auto dest = (media_dir() / "headonly.bin").string();
  auto r = download(loop.url("/headonly.bin"), dest);
  EXPECT_EQ(r.error().rfind("Download stream error: ", 0), 0u) << r.error();
  ASSERT_TRUE(fs::exists(dest + ".tmp-download"));
  // The partial file is opened on the success status rather than with the first byte, so it exists
  // with size 0.
  EXPECT_EQ(fs::file_size(dest + ".tmp-download"), 0u);

  // The partial file comes before the body, so a target nobody can create fails on it.
  auto nowhere = (media_dir() / "no" / "headonly.bin").string();
  auto r2 = download(loop.url("/headonly.bin"), nowhere);
  EXPECT_EQ(r2.error(), "Failed to create temp file: No such file or directory");
  // One request for each of the two downloads: the first left no record, so the second asked the
  // server again before it failed on the file.
  EXPECT_EQ(requests.load(), 2);
  EXPECT_TRUE(waits.waits().empty());
}

TEST_F(DownloadTest, FailedStatusesAreRetriedAndASuccessAfterwardsIsAFreshDownload) {
  loop.server.Get("/flaky.bin", [this](const httplib::Request&, httplib::Response& res) {
    // The first request gets 503 and the second the full body, so one pause of 1000 ms is
    // expected.
    if (++requests == 1) {
      res.status = 503;
      res.set_content("later", "text/plain");
      return;
    }
    res.set_content(body200k, "application/octet-stream");
  });
  loop.server.Get("/missing.bin", [this](const httplib::Request&, httplib::Response& res) {
    ++requests;
    res.status = 404;
  });
  start();

  auto flaky = download(loop.url("/flaky.bin"));
  ASSERT_TRUE(flaky.ok) << flaky.error();
  EXPECT_EQ(flaky.value["wasCached"], false);
  EXPECT_EQ(test::read_file(flaky.value["localPath"].get<std::string>()), body200k);
  EXPECT_EQ(waits.waits(), (std::vector<std::uint64_t>{1000}));

  // The counter still holds the two requests for the flaky file.
  requests = 0;
  auto missing = download(loop.url("/missing.bin"));
  EXPECT_EQ(missing.error(), "Download failed after 3 retries: HTTP 404 Not Found");
  // The first attempt and three retries make four.
  EXPECT_EQ(requests.load(), 4);
  // The log of pauses was not cleared: the leading 1000 belongs to the flaky download, and 1000,
  // 3000, 9000 to this one.
  EXPECT_EQ(waits.waits(), (std::vector<std::uint64_t>{1000, 1000, 3000, 9000}));
  // A failed status never reaches the point where the partial file is created.
  EXPECT_FALSE(fs::exists(media_dir() / (net::media_cache_file_name(loop.url("/missing.bin")) + ".tmp-download")));

  // The origin is listed so that the address rules let the request through and the refused
  // connection itself is what fails.
  net.origins->urls.push_back("http://127.0.0.1:1");
  auto refused = download("http://127.0.0.1:1/x.bin");
  EXPECT_EQ(refused.error().rfind("Download failed after 3 retries: Request error: ", 0), 0u) << refused.error();
  // A text that is no URL ends in the same message as a refused connection, retries included.
  auto bad = download("no scheme here");
  EXPECT_EQ(bad.error().rfind("Download failed after 3 retries: Request error: ", 0), 0u) << bad.error();
}

TEST_F(DownloadTest, DestinationPathIsWrittenAsGivenAndReplaced) {
  serve("/v.mp4", &body200k, true);
  start();
  auto dest = media_dir() / "x.mp4";
  // The target exists beforehand with shorter content, so a write that merely appended or kept the
  // old file would show.
  test::write_file(dest, "old content");
  auto r = download(loop.url("/v.mp4"), dest.string());
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["localPath"], dest.string());
  EXPECT_EQ(test::read_file(dest), body200k);
  EXPECT_EQ(record(loop.url("/v.mp4"))->mime, "video/mp4");
  // A named target takes the place of the hashed name; no second copy is stored.
  EXPECT_FALSE(fs::exists(media_dir() / net::media_cache_file_name(loop.url("/v.mp4"))));

  auto nowhere = media_dir() / "no" / "such" / "x.mp4";
  // The query makes this a different URL. Without it, the record of the first download would
  // answer and the target would not be tried.
  auto r2 = download(loop.url("/v.mp4") + "?again", nowhere.string());
  EXPECT_EQ(r2.error(), "Failed to create temp file: No such file or directory");
  EXPECT_EQ(requests.load(), 2);  // the request is made first
  EXPECT_FALSE(fs::exists(media_dir() / "no"));
}

// A local path belongs to one URL at a time. When the second download replaces photo.jpg, the row
// of the first URL is removed, since it would now point to foreign bytes.
TEST_F(DownloadTest, AFileWrittenForAnotherUrlNoLongerAnswersTheFirst) {
  const std::string first_body(5000, 'a'), second_body(7000, 'b');
  serve("/first.jpg", &first_body, true);
  serve("/second.jpg", &second_body, true);
  start();
  const std::string first = loop.url("/first.jpg"), second = loop.url("/second.jpg");
  auto dest = (media_dir() / "photo.jpg").string();
  ASSERT_TRUE(download(first, dest).ok);
  ASSERT_TRUE(download(second, dest).ok);
  EXPECT_TRUE(test::read_file(dest) == second_body);
  EXPECT_FALSE(record(first));
  EXPECT_EQ(record(second)->local_path, dest);

  // The first URL is fetched again rather than answered with the second's bytes.
  auto again = download(first);
  ASSERT_TRUE(again.ok) << again.error();
  EXPECT_EQ(again.value["wasCached"], false);
  EXPECT_TRUE(test::read_file(again.value["localPath"].get<std::string>()) == first_body);
  // Two downloads to the shared target and one more for the first URL. That last one names no
  // target and goes to the hashed name, so photo.jpg keeps the second body.
  EXPECT_EQ(requests.load(), 3);
  EXPECT_TRUE(test::read_file(dest) == second_body);
}

TEST_F(DownloadTest, AUrlWithBlanksAndAccentsIsFetchedEncodedAndRecordedAsGiven) {
  std::string target;
  // The server matches routes against the decoded path, so the route is written with raw bytes.
  // `target` keeps the request line as it was sent, where the encoding can be seen.
  loop.server.Get("/docs/bulletin \xC3\xA9l\xC3\xA8ve.pdf", [&](const httplib::Request& req, httplib::Response& res) {
    ++requests;
    target = req.target;
    res.set_content(body200k, "application/pdf");
  });
  start();
  std::string url = loop.url("/docs/bulletin \xC3\xA9l\xC3\xA8ve.pdf");
  auto r = download(url);
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(target, "/docs/bulletin%20%C3%A9l%C3%A8ve.pdf");
  EXPECT_EQ(test::read_file(r.value["localPath"].get<std::string>()), body200k);
  // The file name is hashed from the text as given, not from the encoded form. Hashing the encoded
  // URL here would name another file.
  EXPECT_EQ(r.value["localPath"], (media_dir() / net::media_cache_file_name(url)).string());
  ASSERT_TRUE(record(url));  // the record keeps the text the page gave
  EXPECT_EQ(download(url).value["wasCached"], true);
}

TEST_F(DownloadTest, NulBytesAreRefusedBeforeAnyRequest) {
  serve("/a.bin", &body200k, true);
  start();
  // The length is given because a literal would otherwise end at its first NUL. Everything after
  // that byte would be lost to C functions, so the text is refused whole.
  auto url = download(loop.url("/a.bin") + std::string("\0/../../x", 10));
  EXPECT_EQ(url.error(), "Invalid URL: contains a NUL byte");
  auto dest = download(loop.url("/a.bin"), (media_dir() / "a").string() + std::string("\0b", 2));
  EXPECT_EQ(dest.error(), "Invalid destination path: contains a NUL byte");
  // Both checks run before the network is touched.
  EXPECT_EQ(requests.load(), 0);
}

TEST_F(DownloadTest, TwoDownloadsToOneTargetEachLeaveAWholeFile) {
  // Thirteen pieces with 15 ms each take about 195 ms, long enough for the two downloads to
  // overlap.
  serve("/slow.bin", &body200k, true, 16384, 15);
  start();
  std::string url = loop.url("/slow.bin");
  auto a = std::async(std::launch::async, [&] { return download(url); });
  auto b = std::async(std::launch::async, [&] { return download(url); });
  auto ra = a.get();
  auto rb = b.get();
  ASSERT_TRUE(ra.ok) << ra.error();
  ASSERT_TRUE(rb.ok) << rb.error();
  // Both callers get the same path and the full size. Whether the second streams again or is
  // answered from the record is left open.
  EXPECT_EQ(ra.value["localPath"], rb.value["localPath"]);
  EXPECT_EQ(ra.value["sizeBytes"], 200000);
  EXPECT_EQ(rb.value["sizeBytes"], 200000);
  EXPECT_EQ(test::read_file(ra.value["localPath"].get<std::string>()), body200k);
  EXPECT_EQ(record(url)->size, 200000);
}

TEST_F(DownloadTest, TheDatabaseStaysFreeWhileTheBodyStreams) {
  // Four pieces of 16384 fill the first progress step, after about 160 ms. Nine more pieces then
  // need some 360 ms, which is the time the test has for its database call.
  serve("/slow.bin", &body200k, true, 16384, 40);
  start();
  std::string url = loop.url("/slow.bin");
  auto pending = std::async(std::launch::async, [&] { return download(url); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (progress(url).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Without an event the body may not have started, and the measurement below would prove nothing.
  ASSERT_FALSE(progress(url).empty());
  auto before = std::chrono::steady_clock::now();
  // This command needs the database, so it would have to wait if the download held the lock while
  // streaming.
  auto stats = test::call(net.app, "cache_get_stats");
  auto took = std::chrono::steady_clock::now() - before;
  EXPECT_TRUE(stats.ok) << stats.error();
  EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);  // still streaming
  // The limit lies well below the 360 ms still to stream, so waiting for the download to end would
  // break it.
  EXPECT_LT(took, std::chrono::milliseconds(200));
  auto r = pending.get();
  ASSERT_TRUE(r.ok) << r.error();
}

TEST_F(DownloadTest, AFileAlreadyInTheDownloadFolderIsKept) {
  serve("/report.pdf", &body200k, true);
  start();
  auto downloads = paths::download_dir();
  // Asserted because the optional is dereferenced just below.
  ASSERT_TRUE(downloads);
  // A folder of this test's own inside the user's download folder, removed at the end.
  test::TempDir scratch;
  const fs::path dir = *downloads / ("belvaren-test-" + scratch.path().filename().string());
  fs::create_directories(dir);
  // The number goes before the extension, or at the end if there is none. It counts up to the
  // first free name: with "twice.pdf" and "twice (1).pdf" taken, the download becomes "twice
  // (2).pdf".
  struct Case {
    std::vector<std::string> existing;  // files the user already has
    std::string dest;
    std::string written;                // where the download lands
  } cases[] = {
      {{}, "new.pdf", "new.pdf"},
      {{"report.pdf"}, "report.pdf", "report (1).pdf"},
      {{"twice.pdf", "twice (1).pdf"}, "twice.pdf", "twice (2).pdf"},
      {{"noext"}, "noext", "noext (1)"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dest);
    for (const auto& e : c.existing) std::ofstream(dir / e) << "the user's own " << e;
    // A new query for each case keeps the record of an earlier case from answering.
    const std::string url = loop.url("/report.pdf?n=" + std::to_string(n++));
    auto r = download(url, (dir / c.dest).string());
    ASSERT_TRUE(r.ok) << r.error();
    EXPECT_EQ(r.value["localPath"], (dir / c.written).string());
    EXPECT_EQ(test::read_file(dir / c.written), body200k);
    // The files that were there before must keep their content byte for byte.
    for (const auto& e : c.existing) EXPECT_EQ(test::read_file(dir / e), "the user's own " + e);
    // The record has to hold the name really written, not the one asked for, or later calls would
    // hand out the user's own file.
    EXPECT_EQ(record(url)->local_path, (dir / c.written).string());
  }
  // In the application's own media folder a named target is still replaced.
  std::ofstream(media_dir() / "mine.bin") << "old";
  auto r = download(loop.url("/report.pdf?media"), (media_dir() / "mine.bin").string());
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["localPath"], (media_dir() / "mine.bin").string());
  EXPECT_EQ(test::read_file(media_dir() / "mine.bin"), body200k);
  fs::remove_all(dir);
}

TEST_F(DownloadTest, DownloadsFromASilentServerLeaveThreadsForTheApplication) {
  // The server lets clients connect but sends no answer, so the downloads stay in their request
  // until it closes.
  test::SilentServer silent;
  net.origins->urls.push_back(silent.url("/"));
  std::vector<std::future<test::Outcome>> pending;
  // launch::async gives each call a thread of its own, so 600 downloads are waiting at once. If
  // each held a worker of a shared pool, the calls below would find none free.
  for (int i = 0; i < 600; ++i)
    pending.push_back(std::async(std::launch::async, [&, i] {
      return test::call(net.app, "net_download_file",
                        Json{{"url", silent.url("/f" + std::to_string(i))}, {"authToken", "t"}},
                        std::chrono::seconds(300));
    }));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // let them connect and wait

  // The report-card preview and the file-system plug-in still get their threads.
  auto preview = std::async(std::launch::async, [&] {
    return test::call(net.app, "preview_bulletin_pdf", Json{{"templateName", "x"}, {"jsonData", "{}"}},
                      std::chrono::seconds(20));
  });
  test::PluginHarness h;
  h.builder.plugin(make_fs_plugin());
  auto exists = h.call("plugin:fs|exists", Json{{"path", (h.root.path() / "tmp" / "x").string()}}, "main", true,
                       std::chrono::seconds(20));
  EXPECT_TRUE(exists.ok) << exists.error();
  // The preview may fail for its own reasons, such as the made-up template name. What counts is
  // that it answered within its 20 seconds.
  EXPECT_NE(preview.get().error(), "test timeout");

  // This must come before the results are collected, since get() would otherwise block until the
  // calls run out of time.
  silent.close();  // every waiting download now fails fast
  for (auto& p : pending) {
    auto r = p.get();
    EXPECT_EQ(r.error().rfind("Download failed after 3 retries: Request error: ", 0), 0u) << r.error();
  }
}

TEST_F(DownloadTest, PoisonedDatabaseLockFailsTheLookUp) {
  serve("/a.bin", &body200k, true);
  start();
  auto state = net.app.state().get<db::DbState>();
  // An exception that leaves the callback marks the lock as poisoned for good. It is caught here
  // because only that mark matters.
  try {
    (void)state->with_connection([](sqlite3*) -> Status { throw std::runtime_error("boom"); });
  } catch (const std::exception&) {
  }
  auto r = download(loop.url("/a.bin"));
  EXPECT_EQ(r.error(), "poisoned lock: another task failed inside");
  // The look-up in the records comes before the request, so its failure ends the command with no
  // contact to the server.
  EXPECT_EQ(requests.load(), 0);
}

}  // namespace
}  // namespace belvaren
