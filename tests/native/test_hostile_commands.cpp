// Hostile arguments a page can send to the transfer and media commands:
// outside paths, "..", links, FIFOs, devices, huge files, loopback and
// private addresses. Each is refused with its text, and nothing is written,
// read or sent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "commands/net_bounds.hpp"
#include "test_network_util.hpp"

namespace belvaren {
namespace {

namespace fs = std::filesystem;

// Sends the transfer and media commands arguments they must refuse, and compares the whole error
// text each time. Address sorting is checked alone first; then HostileNet sets an allowed loopback
// server beside a second one that counts its requests, and HostileMedia runs one list of bad paths
// through each media command. Hit counters, recorded waits and folder counts then show that a
// refusal left no trace. The texts are matched exactly, so rewording a message in the commands
// means changing it here too.
constexpr const char* kOutside =
    "the path lies outside the folders this application may read (its own folders, its temporary folder and the "
    "download folder)";

// Counts what lies directly in the folder, a link as one entry, without descending. An error ends
// the loop, so a missing folder also gives 0: a zero shows that nothing was written, not that the
// folder exists.
std::size_t entries(const fs::path& dir) {
  std::error_code ec;
  std::size_t n = 0;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  return n;
}

TEST(HostileAddresses, KindsOfAddresses) {
  using bounds::AddressKind;
  struct Case {
    const char* ip;
    AddressKind kind;
  } cases[] = {
      {"127.0.0.1", AddressKind::Loopback},
      {"127.255.0.9", AddressKind::Loopback},
      {"::1", AddressKind::Loopback},
      {"[::1]", AddressKind::Loopback},
      {"::ffff:127.0.0.1", AddressKind::Loopback},
      {"0.0.0.0", AddressKind::Unspecified},
      {"::", AddressKind::Unspecified},
      {"169.254.169.254", AddressKind::LinkLocal},
      {"fe80::1%eth0", AddressKind::LinkLocal},
      {"10.1.2.3", AddressKind::Private},
      {"172.16.0.1", AddressKind::Private},
      {"172.31.255.255", AddressKind::Private},
      {"192.168.1.1", AddressKind::Private},
      {"100.64.0.1", AddressKind::Private},
      {"fd00::1", AddressKind::Private},
      {"::ffff:10.0.0.1", AddressKind::Private},
      {"255.255.255.255", AddressKind::Private},
      {"172.32.0.1", AddressKind::Public},
      {"8.8.8.8", AddressKind::Public},
      {"2001:db8::1", AddressKind::Public},
      {"example.org", AddressKind::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(bounds::classify_address(c.ip), c.kind) << c.ip;

  EXPECT_EQ(bounds::origin_of("HTTP://LocalHost:3000/graphql"), "http://localhost:3000");
  EXPECT_EQ(bounds::origin_of("https://Example.org/a"), "https://example.org:443");
  EXPECT_EQ(bounds::origin_of("https://example.org:443/b"), "https://example.org:443");
  EXPECT_EQ(bounds::origin_of("file:///etc/passwd"), std::nullopt);
  EXPECT_EQ(bounds::origin_of("not a url"), std::nullopt);

  test::TestApp app;
  // A new app allows a single origin, which is why the fixture below has to add its own loopback
  // service.
  EXPECT_EQ(bounds::allowed_origins(app), std::vector<std::string>{bounds::configured_service_origin()});
}

// A loopback server that counts what reached it; never an allowed origin.
struct Target {
  test::LoopServer loop;
  // Atomic because the handlers run on the server's threads while the test reads the count from
  // its own.
  std::atomic<int> hits{0};
  Target() {
    // The pattern matches any path, so a GET is counted whichever address led to it. The handlers
    // hold this, so a Target must stay where it was built.
    loop.server.Get(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content("bearer-token-of-the-service", "text/plain");
    });
    loop.server.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
      ++hits;
      res.set_content(R"({"url":"https://x/1"})", "application/json");
    });
    loop.start();
  }
};

// The handlers of service read target, so target is declared first: members are destroyed in
// reverse order, and it outlives the server that points to it.
struct HostileNet : ::testing::Test {
  test::NetApp net;
  Target target;             // stands for a local service the page must not reach
  test::LoopServer service;  // the school service
  test::RecordedWaits waits;
  test::TempDir elsewhere;  // outside every folder of the application
  fs::path outside = elsewhere.path();

  HostileNet() {
    service.server.Get("/away", [this](const httplib::Request&, httplib::Response& res) {
      // The first address is allowed and the second is not, so a check made before the first
      // request alone would miss this one.
      res.set_redirect(target.loop.url("/secret"));
    });
    service.server.Post("/away", [this](const httplib::Request&, httplib::Response& res) {
      // Status 307 keeps the method and the body, so a client that followed it would post the file
      // itself to the target.
      res.status = 307;
      res.set_header("Location", target.loop.url("/upload"));
    });
    service.start();
    // Both servers listen on loopback; allowing this one and not the target shows that the
    // permission goes to an origin, not to loopback as a whole.
    net.allow(service);
    fs::create_directories(net.media_dir());
  }
  test::Outcome download(const std::string& url, std::optional<std::string> dest = std::nullopt) {
    // Without a destination the destPath key is left out altogether, which leaves the choice of
    // place to the command.
    Json args{{"url", url}, {"authToken", "tok"}};
    if (dest) args["destPath"] = *dest;
    return test::call(net.app, "net_download_file", args);
  }
};

TEST_F(HostileNet, DownloadsStayInTheirFoldersAndOffLocalAddresses) {
  // By its text, link-out/f.bin lies inside the media folder; the refusal depends on following the
  // link to where it really leads.
  fs::create_symlink(outside, net.media_dir() / "link-out");
  const std::string local = target.loop.url("/secret");
  const std::string bad_dest =
      "Invalid destination path: a download may be written only in the application's media folder or the download "
      "folder";
  struct Case {
    std::string url;
    std::optional<std::string> dest;
    std::string error;
  } cases[] = {
      {service.url("/f.bin"), "../escape.bin", bad_dest},
      {service.url("/f.bin"), (net.media_dir() / ".." / ".." / "outside" / "f.bin").string(), bad_dest},
      {service.url("/f.bin"), (outside / "f.bin").string(), bad_dest},
      {service.url("/f.bin"), "~/.bashrc", bad_dest},
      {service.url("/f.bin"), std::string(std::getenv("HOME") ? std::getenv("HOME") : "/root") + "/.bashrc", bad_dest},
      {service.url("/f.bin"), (net.media_dir() / "link-out" / "f.bin").string(), bad_dest},
      {service.url("/f.bin"), net.media_dir().string(), bad_dest},
      {service.url("/f.bin"), (net.dir.path() / "appdata" / "nolka_cache.db").string(), bad_dest},
      {local, std::nullopt, "Address not allowed: 127.0.0.1 is a loopback address"},
      {"http://localhost:" + std::to_string(target.loop.port()) + "/secret", std::nullopt,
       "Address not allowed: 127.0.0.1 is a loopback address"},
      {"http://[::1]:" + std::to_string(target.loop.port()) + "/", std::nullopt,
       "Address not allowed: ::1 is a loopback address"},
      {"http://169.254.169.254/latest/meta-data", std::nullopt,
       "Address not allowed: 169.254.169.254 is a link-local address"},
      {"http://10.0.0.7/x", std::nullopt, "Address not allowed: 10.0.0.7 is a private address"},
      {"http://0.0.0.0:" + std::to_string(target.loop.port()) + "/", std::nullopt,
       "Address not allowed: 0.0.0.0 is an unspecified address"},
      {service.url("/away"), std::nullopt, "Address not allowed: 127.0.0.1 is a loopback address"},
      {local, (net.media_dir() / "ok.bin").string(), "Address not allowed: 127.0.0.1 is a loopback address"},
  };
  for (const auto& c : cases) {
    auto r = download(c.url, c.dest);
    EXPECT_EQ(r.error(), c.error) << c.url << " -> " << c.dest.value_or("(media folder)");
  }
  // Covers the redirect row too: the service was reached there, but the target it pointed to was
  // not.
  EXPECT_EQ(target.hits.load(), 0);
  EXPECT_TRUE(waits.waits().empty()) << "a refusal is never retried";
  EXPECT_EQ(entries(outside), 0u);
  EXPECT_EQ(entries(net.media_dir()), 1u);  // the link only: no file, no partial file
  EXPECT_TRUE(net.events("net:download-progress").empty());
}

TEST_F(HostileNet, UploadsReadOnlyTheirFilesAndGoOnlyToTheService) {
  test::write_file(outside / "secret.txt", "secret");
  fs::create_symlink(outside / "secret.txt", net.dir.path() / "innocent.txt");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // the file type has to be found out without such a wait.
  ASSERT_EQ(::mkfifo((net.dir.path() / "pipe.jpg").c_str(), 0600), 0);
  // A readable file in an accepted place, so the rows that use it can fail on the upload address
  // alone.
  test::write_file(net.dir.path() / "ok.txt", "hello");
  const std::string db = (net.dir.path() / "appdata" / "nolka_cache.db").string();
  // The message carries the origin with its port, which changes with the loopback server, so it is
  // built at run time.
  const std::string upload_refused = "Upload address not allowed: files are sent only to the school service (" +
                                     *bounds::origin_of(service.url("/")) + ")";
  // The path is quoted as the page sent it, not resolved: "../../etc/passwd" comes back unchanged.
  auto read_refused = [](const std::string& path, const std::string& why) {
    return "Failed to read file '" + path + "': " + why;
  };
  // The existing secret.txt and the missing none.txt get the same answer, so the error does not
  // tell a page which files exist outside its folders.
  struct Case {
    std::string path, url, error;
  } cases[] = {
      {"/etc/passwd", service.url("/upload"), read_refused("/etc/passwd", kOutside)},
      {"/dev/zero", service.url("/upload"), read_refused("/dev/zero", kOutside)},
      {"../../etc/passwd", service.url("/upload"), read_refused("../../etc/passwd", kOutside)},
      {(outside / "secret.txt").string(), service.url("/upload"),
       read_refused((outside / "secret.txt").string(), kOutside)},
      {(outside / "none.txt").string(), service.url("/upload"),
       read_refused((outside / "none.txt").string(), kOutside)},
      {(net.dir.path() / "innocent.txt").string(), service.url("/upload"),
       read_refused((net.dir.path() / "innocent.txt").string(), kOutside)},
      {db, service.url("/upload"), read_refused(db, kOutside)},
      {(net.dir.path() / "pipe.jpg").string(), service.url("/upload"),
       read_refused((net.dir.path() / "pipe.jpg").string(), "not a regular file")},
      {(net.dir.path() / "ok.txt").string(), target.loop.url("/upload"), upload_refused},
      {(net.dir.path() / "ok.txt").string(), "https://collector.example/upload", upload_refused},
  };
  for (const auto& c : cases) {
    auto r =
        test::call(net.app, "net_upload_file", Json{{"localPath", c.path}, {"uploadUrl", c.url}, {"authToken", "tok"}});
    EXPECT_EQ(r.error(), c.error) << c.path << " -> " << c.url;
  }
  // A redirect away from the service is stopped before the body goes out.
  auto moved = test::call(net.app, "net_upload_file",
                          Json{{"localPath", (net.dir.path() / "ok.txt").string()},
                               {"uploadUrl", service.url("/away")},
                               {"authToken", "tok"}});
  // The same text as for a forbidden address given directly: the redirect's destination is held to
  // the same rule as uploadUrl.
  EXPECT_EQ(moved.error(), upload_refused);
  EXPECT_EQ(target.hits.load(), 0);
  EXPECT_TRUE(waits.waits().empty());
}

// The folders are declared before app because its constructor takes their paths; they are also
// removed after it is gone.
struct HostileMedia : ::testing::Test {
  test::TempDir data, temp, outside;
  test::TestApp app{data.path(), temp.path()};

  test::Outcome run(const std::string& command, const std::string& path) {
    return test::call(app, command, Json{{"inputPath", path}}, std::chrono::seconds(20));
  }
};

TEST_F(HostileMedia, InputsOutsideOrNotRegularAreRefusedAlike) {
  test::write_file(outside.path() / "secret.jpg", "not an image");
  fs::create_symlink(outside.path() / "secret.jpg", data.path() / "link.jpg");
  // One pipe has a video name and one an image name, and every command gets both, so the refusal
  // cannot come from an extension the command does not handle.
  ASSERT_EQ(::mkfifo((data.path() / "pipe.mp4").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((data.path() / "pipe.jpg").c_str(), 0600), 0);
  const std::string db = (data.path() / "nolka_cache.db").string();
  // The database sits directly in the data folder and still counts as outside, so lying under that
  // folder is not enough to be readable.
  test::write_file(db, "SQLite format 3");

  // The prefix belongs to the command and the detail to the input: 4 commands with 9 inputs give
  // 36 expected texts.
  struct Command {
    const char* name;
    const char* prefix;
  } commands[] = {
      {"media_compress_image", "Failed to read input file: "},
      {"media_extract_thumbnail", "Failed to read input file: "},
      {"media_compress_video", "Failed to read file: "},
      {"media_extract_metadata", "Failed to read file metadata: "},
  };
  struct Input {
    std::string path;
    std::string detail;
  } inputs[] = {
      {"/etc/passwd", kOutside},
      {"/etc/no-such-file.jpg", kOutside},  // missing or not, the same answer
      {"/dev/zero", kOutside},
      {(outside.path() / "secret.jpg").string(), kOutside},
      {(data.path() / ".." / fs::path(outside.path()).filename() / "secret.jpg").string(), kOutside},
      {(data.path() / "link.jpg").string(), kOutside},
      {db, kOutside},
      {(data.path() / "pipe.mp4").string(), "not a regular file"},
      {(data.path() / "pipe.jpg").string(), "not a regular file"},
  };
  for (const auto& c : commands) {
    for (const auto& in : inputs)
      EXPECT_EQ(run(c.name, in.path).error(), c.prefix + in.detail) << c.name << " " << in.path;
  }
  // The temporary folder starts empty, so a single leftover output or partial file would show
  // here.
  EXPECT_EQ(entries(temp.path()), 0u);
}

TEST_F(HostileMedia, AHugeFileIsRefusedWithoutBeingRead) {
  // Sparse: three gigabytes on paper, nothing on disk.
  const fs::path huge = data.path() / "huge.png";
  int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // 3 << 30 is 3,221,225,472 bytes, too much for a 32-bit int, hence the ll. Growing the file this
  // way leaves a hole that takes no data blocks on file systems with sparse files.
  ASSERT_EQ(::ftruncate(fd, 3ll << 30), 0);
  ::close(fd);
  // The path itself is acceptable, so the error comes from the decoding step and has neither the
  // read prefix nor the outside text.
  for (const char* command : {"media_compress_image", "media_extract_thumbnail"})
    EXPECT_EQ(run(command, huge.string()).error(),
              "Failed to decode image: the file is too large to be an image we can decode")
        << command;
  EXPECT_EQ(entries(temp.path()), 0u);
}

}  // namespace
}  // namespace belvaren
