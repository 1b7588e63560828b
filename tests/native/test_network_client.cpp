// The shared transfer client: cache file names, status texts, percentages,
// body texts, and where the bearer token goes on redirects.
#include <gtest/gtest.h>

#include "commands/net_client.hpp"
#include "commands/net_download.hpp"
#include "commands/net_probe.hpp"
#include "commands/net_upload.hpp"
#include "media/mime.hpp"
#include "test_network_util.hpp"

namespace belvaren {
namespace {

// Checks the transfer client in two ways. The first tests feed fixed texts and numbers to helpers
// that need no connection, mostly from tables of input and expected output. The last test runs two
// loopback servers and sends downloads through the application, so that redirects cross from one
// origin to the other. There the handlers run on server threads and note the Authorization header
// they receive in vectors guarded by one mutex. Handlers are registered before a server starts,
// and both servers must be allowed before the first download.
TEST(NetCacheFileName, HashAndExtensionFollowTheRule) {
  // A name is sixteen hash digits plus an extension. The next two URLs share the extension .jpg
  // but differ in the hash, because the query is hashed and yet plays no part in choosing the
  // extension.
  EXPECT_EQ(net::media_cache_file_name("abc"), "ef09e0f4895a251d.bin");
  EXPECT_EQ(net::media_cache_file_name("a/b.jpg"), "606e4931f20c0573.jpg");
  EXPECT_EQ(net::media_cache_file_name("a/b.jpg?x=1"), "2f3ba9f9f3433c5a.jpg");

  std::string photo = net::media_cache_file_name("https://cdn.example/photos/photo.JPG");
  // Position 16 is the first character after the hash. The extension keeps the case of the URL, so
  // the MIME lookup has to accept .JPG as well.
  EXPECT_EQ(photo.substr(16), ".JPG");
  EXPECT_EQ(media::mime_type_for_path(photo), "image/jpeg");
}

// An unsafe character cuts the extension short and is not replaced: "j:pg" leaves ".j". If nothing
// usable stands after the dot, as in ".%2e%2e", the name falls back to ".bin". Long extensions
// stop at 32 characters, so forty letters become thirty-two.
TEST(NetCacheFileName, ExtensionNeverCarriesUnsafeCharacters) {
  struct Case {
    std::string url, ext;
  } cases[] = {
      {"https://h/a/b.png", ".png"},
      {"https://h/a\\b.webp", ".webp"},
      {"https://h/a/b.mp4/", ".mp4"},   // trailing separator passed over
      {"https://h/a/b.mov/.", ".mov"},  // "." segment passed over
      {"https://h/a/..", ".bin"},       // final ".." gives no segment
      {"https://h/a/.png", ".bin"},     // leading dot only
      {"https://h/a/noext", ".bin"},
      {"https://h/a/b.", "."},             // empty extension kept
      {"https://h/a/b.jpg#frag", ".jpg"},  // fragment cut at the first unsafe character
      {"https://h/a/b.j:pg", ".j"},
      {"https://h/a/b.%2e%2e", ".bin"},
      {"https://h/a/b. png", ".bin"},
      {"https://h/a/b.png\r\nX", ".png"},
      {"https://h/x.tar.gz?name=../../etc/passwd", ".gz"},
      {"https://h/b." + std::string(40, 'a'), "." + std::string(32, 'a')},
  };
  for (const auto& c : cases) {
    std::string name = net::media_cache_file_name(c.url);
    // Sixteen digits and at least a dot make 17. This is an ASSERT because substr(16) below throws
    // on a name shorter than 16.
    ASSERT_GE(name.size(), 17u) << c.url;
    EXPECT_EQ(name.substr(16), c.ext) << c.url;
    // The dot is the first character outside lower-case hex, so finding it at 16 fixes both the
    // length and the alphabet of the hash.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 16u) << c.url;
    // filename() returns the whole name only if it holds no path separator, so a URL cannot steer
    // the file into another folder.
    EXPECT_EQ(std::filesystem::path(name).filename().string(), name) << c.url;
  }
  // The query changes the hash, never the folder.
  EXPECT_NE(net::media_cache_file_name("https://h/a.jpg?v=1"), net::media_cache_file_name("https://h/a.jpg?v=2"));
}

TEST(NetClient, StatusTextsAndPercentages) {
  EXPECT_EQ(net::status_text(404), "404 Not Found");
  EXPECT_EQ(net::status_text(500), "500 Internal Server Error");
  EXPECT_EQ(net::status_text(503), "503 Service Unavailable");
  EXPECT_EQ(net::status_text(418), "418 I'm a teapot");
  // Codes without a known reason phrase still give a text, with a placeholder after the number.
  EXPECT_EQ(net::status_text(299), "299 <unknown status code>");
  EXPECT_EQ(net::status_text(599), "599 <unknown status code>");

  // Percentages are cut, not rounded: 65536 of 200000 is 32.768 and gives 32. They stop at 99 even
  // when done equals or exceeds total, as with 70000 of 65536, because 100 is reserved for the
  // finished download.
  struct Case {
    std::uint64_t done, total;
    std::uint32_t percent;
  } cases[] = {{65536, 200000, 32}, {131072, 200000, 65}, {196608, 200000, 98},  {65536, 65536, 99},
               {65536, 65537, 99},  {1, 1000000, 0},      {999999, 1000000, 99}, {70000, 65536, 99}};
  for (const auto& c : cases) EXPECT_EQ(net::streaming_percent(c.done, c.total), c.percent) << c.done << "/" << c.total;

  // The pause triples from one second to nine and then stays there, so attempt 7 waits no longer
  // than attempt 3.
  EXPECT_EQ(net::retry_delay(1).count(), 1000);
  EXPECT_EQ(net::retry_delay(2).count(), 3000);
  EXPECT_EQ(net::retry_delay(3).count(), 9000);
  EXPECT_EQ(net::retry_delay(7).count(), 9000);
}

// Latency in milliseconds is tested on both sides of each limit: 100 is already "moderate" and 500
// already "slow".
TEST(NetClient, SpeedClassBoundaries) {
  EXPECT_STREQ(net::effective_type_for(0), "fast");
  EXPECT_STREQ(net::effective_type_for(99), "fast");
  EXPECT_STREQ(net::effective_type_for(100), "moderate");
  EXPECT_STREQ(net::effective_type_for(499), "moderate");
  EXPECT_STREQ(net::effective_type_for(500), "slow");
}

TEST(NetClient, BodyTextFollowsCharsetAndStaysValidUtf8) {
  // The single Latin-1 byte E9 becomes the two UTF-8 bytes C3 A9. Without a charset, text that is
  // already valid UTF-8 passes unchanged.
  EXPECT_EQ(net::body_text("caf\xe9", "text/plain; charset=ISO-8859-1"), "caf\xc3\xa9");
  EXPECT_EQ(net::body_text("caf\xc3\xa9", "text/plain"), "caf\xc3\xa9");
  // The length 4 is given because the literal holds a NUL. Byte FF can never occur in UTF-8, so it
  // has to be replaced or dropped before the text goes into JSON.
  std::string broken = net::body_text(std::string("a\xff\0b", 4), "");
  EXPECT_TRUE(Json(broken).dump().size() > 0);  // serialisable
  EXPECT_EQ(broken.find('\0'), std::string::npos);
}

// Both slash styles separate components, whatever the platform, and a trailing one is passed over.
// A path that ends in no real name, such as "/" or "a/..", yields "upload".
TEST(NetClient, UploadFileNameIsTheLastComponent) {
  EXPECT_EQ(net::upload_file_name("/tmp/dir/photo.jpg"), "photo.jpg");
  EXPECT_EQ(net::upload_file_name("C:\\docs\\report.pdf"), "report.pdf");
  EXPECT_EQ(net::upload_file_name("dir/file.txt/"), "file.txt");
  EXPECT_EQ(net::upload_file_name("/"), "upload");
  EXPECT_EQ(net::upload_file_name("a/.."), "upload");
}

// A line break would end the header and let the rest of the value start a new one. Tab and the
// empty value pass, while NUL and DEL are refused.
TEST(NetClient, HeaderValuesWithLineBreaksAreRefused) {
  EXPECT_TRUE(net::valid_header_value("abc.def-ghi"));
  EXPECT_TRUE(net::valid_header_value(""));
  EXPECT_TRUE(net::valid_header_value("a\tb"));
  EXPECT_FALSE(net::valid_header_value("abc\r\nX-Evil: 1"));
  EXPECT_FALSE(net::valid_header_value(std::string("a\0b", 3)));
  EXPECT_FALSE(net::valid_header_value("a\x7f"));
}

// What goes on the request line: blanks, controls and non-ASCII bytes after
// the host are percent-encoded as a standard URL parser would send them.
TEST(NetClient, RequestUrlEncodesWhatTheUrlStandardEncodes) {
  // The same character can be treated differently by position: braces are encoded in the path but
  // kept in the query, and a backslash becomes a slash in the path but stays as it is after the
  // question mark. Text without a scheme comes back untouched.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"https://h/files/a b.pdf", "https://h/files/a%20b.pdf"},
      {"https://h/\xC3\xA9l\xC3\xA8ve.jpg?n=\xC3\xA9 x", "https://h/%C3%A9l%C3%A8ve.jpg?n=%C3%A9%20x"},
      {"https://h/a%20b.jpg?q=%41", "https://h/a%20b.jpg?q=%41"},  // existing escapes kept
      {"https://h/a\"<>`{}|.jpg", "https://h/a%22%3C%3E%60%7B%7D|.jpg"},
      {"https://h/p?a='b'&c={d}", "https://h/p?a=%27b%27&c={d}"},
      {"  https://h/x \r\n", "https://h/x"},  // surrounding blanks trimmed
      {"https://h/a\tb\nc", "https://h/abc"},   // tabs and line breaks dropped
      {"https://h/x#a b", "https://h/x#a%20b"},
      {"https://h", "https://h"},
      {"https://h?q=a b", "https://h?q=a%20b"},
      {"https://h/a\\b.webp", "https://h/a/b.webp"},  // a backslash separates path segments
      {"https://h\\docs\\a.pdf?p=a\\b", "https://h/docs/a.pdf?p=a\\b"},
      {"no scheme here", "no scheme here"},
  };
  for (const auto& c : cases) EXPECT_EQ(net::request_url(c.in), c.out) << c.in;
}

// The token goes with a redirect on the same origin, never to another one.
TEST(NetClient, AuthorizationStaysOnTheOriginAcrossRedirects) {
  test::LoopServer other;
  std::mutex m;
  std::vector<std::string> other_auth;
  other.server.Get("/file.bin", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    other_auth.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization") : "<none>");
    res.set_content("elsewhere", "application/octet-stream");
  });
  other.start();

  test::LoopServer origin;
  std::vector<std::string> origin_auth;
  origin.server.Get("/away",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(other.url("/file.bin")); });
  origin.server.Get("/other-host", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://localhost:" + std::to_string(other.port()) + "/file.bin");
  });
  origin.server.Get("/here", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file.bin"); });
  origin.server.Get("/file.bin", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    origin_auth.push_back(req.has_header("Authorization") ? req.get_header_value("Authorization") : "<none>");
    res.set_content("home", "application/octet-stream");
  });
  origin.start();

  test::NetApp net;
  net.allow(origin);
  net.allow(other);
  // The localhost spelling is a separate origin from the server's own URL, so it is listed too;
  // loopback addresses outside the listed origins are refused.
  net.origins->urls.push_back("http://localhost:" + std::to_string(other.port()));
  // A download to a named target does not create missing parent folders.
  std::filesystem::create_directories(net.media_dir());
  auto dest = net.media_dir() / "a.bin";
  auto away = test::call(net.app, "net_download_file",
                         Json{{"url", origin.url("/away")}, {"authToken", "s3cret"}, {"destPath", dest.string()}});
  ASSERT_TRUE(away.ok) << away.error();
  EXPECT_EQ(test::read_file(dest), "elsewhere");

  auto dest3 = net.media_dir() / "c.bin";
  auto host =
      test::call(net.app, "net_download_file",
                 Json{{"url", origin.url("/other-host")}, {"authToken", "s3cret"}, {"destPath", dest3.string()}});
  ASSERT_TRUE(host.ok) << host.error();

  auto dest2 = net.media_dir() / "b.bin";
  auto here = test::call(net.app, "net_download_file",
                         Json{{"url", origin.url("/here")}, {"authToken", "s3cret"}, {"destPath", dest2.string()}});
  ASSERT_TRUE(here.ok) << here.error();

  std::lock_guard lock(m);
  // One entry each for /away and /other-host, both without the token. The relative redirect from
  // /here stays on the origin and keeps it.
  EXPECT_EQ(other_auth, (std::vector<std::string>{"<none>", "<none>"}));
  EXPECT_EQ(origin_auth, std::vector<std::string>{"Bearer s3cret"});
}

}  // namespace
}  // namespace belvaren
