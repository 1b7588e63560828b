// The web typesetter's compilation environment, on a real web engine (needs
// a display; CI runs it under xvfb-run). The engine's work runs on this
// thread's main loop while each compile call blocks another thread.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "commands/bulletin.hpp"
#include "framework/gtk/typesetter.hpp"
#include "support/bulletin_support.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using Bytes = std::vector<std::uint8_t>;

using test::gtk_ready;
using test::off_main;
using test::shell;

// Compiles small HTML templates to PDF in a real web engine and checks the result with PDF tools,
// or checks the exact error text. A test writes its files into the templates folder, builds its
// source with page(), and compiles through the fixture, which moves the blocking call off the main
// thread. The template's script puts its findings into the page, and the text extracted from the
// PDF brings them back to the test. Later tests cover the font table, the bar on network and
// outside files, and jobs that overlap.
void write_file(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The PDF tools read files, so the bytes go to disk first. The temporary stream is closed before
// the path is returned; a second save under the same name replaces the first.
std::filesystem::path save(const Bytes& pdf, const std::filesystem::path& dir, const std::string& name = "out.pdf") {
  auto file = dir / name;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), pdf.size());
  return file;
}

std::string pdf_text(const Bytes& pdf, const std::filesystem::path& dir) { return test::pdf_text(save(pdf, dir)); }

// Uses its own file name so that it does not overwrite the out.pdf that pdf_text writes.
int pdf_pages(const Bytes& pdf, const std::filesystem::path& dir) { return test::pdf_pages(save(pdf, dir, "info.pdf")); }

// A page whose script writes its findings into #out, as real templates lay out data.
std::string page(const std::string& body, const std::string& script) {
  // The #out element comes before the script that fills it. Its "pending" text stays in the PDF if
  // the script does not get that far. The helper out is a top-level const, so scripts appended
  // later can call it too. The script is inserted as it stands and must not contain a closing
  // script tag.
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + body +
         "<div id=\"out\">pending</div><script>const out = (t) => { document.getElementById('out').textContent = t; };" +
         script + "</script></body></html>";
}

// GoogleTest builds a new fixture for each test, so the typesetter and both folders start fresh.
// Templates and saved PDFs have separate folders, which keeps output files out of what a template
// can request.
class BulletinEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!gtk_ready()) GTEST_SKIP() << "no display";
  }
  Result<Bytes> compile(const std::string& source, const std::string& data = "{}") {
    // compile blocks until the job is finished, while the engine needs this thread's main loop to
    // do the work. Called directly here, it would wait for a loop that is not running.
    return off_main([&] { return typesetter.compile(source, data, templates.path()); });
  }
  std::string text_of(const std::string& source, const std::string& data = "{}") {
    auto pdf = compile(source, data);
    // A failure is returned as text, so the caller's search fails and prints the reason instead of
    // needing a separate check.
    if (!pdf) return "compile failed: " + pdf.error();
    return pdf_text(*pdf, scratch.path());
  }
  gtk::WebTypesetter typesetter;
  test::TempDir templates;
  test::TempDir scratch;
};

TEST_F(BulletinEngine, PrintsOneA4PageWithWhatTheScriptComputed) {
  // ready() takes a promise that printing has to wait for. Without it the page could be printed
  // while data.json is still loading and #out still says "pending".
  auto pdf = compile(page("<style>@page{size:A4;margin:0}</style>",
                          "belvaren.ready(fetch('data.json').then(r => r.json()).then(d => out('Total ' + (d.a + d.b) + ' élève')));"),
                     R"({"a":40,"b":2})");
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  auto file = save(*pdf, scratch.path(), "a4.pdf");
  std::string info = shell("pdfinfo '" + file.string() + "'");
  EXPECT_EQ(pdf_pages(*pdf, scratch.path()), 1);
  // A4 is 210 x 297 mm; at 72 points per 25.4 mm that makes 595.3 x 841.9, which rounds to the
  // numbers here.
  EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(pdf_text(*pdf, scratch.path()).find("Total 42 élève"), std::string::npos);
}

TEST_F(BulletinEngine, DataJsonComesFromTheCallEvenWhenAFileHasThatName) {
  // A decoy: if the folder were searched for this name, "disk" would appear. Both the relative and
  // the rooted address must give the call's data.
  write_file(templates.path() / "data.json", R"({"who":"disk"})");
  std::string text = text_of(page("", "belvaren.ready(Promise.all([fetch('data.json'), fetch('/data.json')])"
                                      ".then(rs => Promise.all(rs.map(r => r.json())))"
                                      ".then(([a, b]) => out(a.who + '+' + b.who)));"),
                             R"({"who":"call"})");
  EXPECT_NE(text.find("call+call"), std::string::npos) << text;
}

TEST_F(BulletinEngine, RelativeImportsAndImagesComeFromTheTemplatesFolder) {
  write_file(templates.path() / "lib" / "part.js", "window.part = 'from part';");
  write_file(templates.path() / "lib" / "style.css", "#out { font-family: 'DejaVu Sans Mono'; }");
  std::filesystem::create_directories(templates.path() / "img");
  std::filesystem::copy_file(std::filesystem::path(BELVAREN_TEST_FIXTURES) / "bulletin" / "dot.png",
                             templates.path() / "img" / "dot.png", std::filesystem::copy_options::overwrite_existing);
  // The image size is read in the load event, since naturalWidth is 0 until the image has arrived.
  // The fixture is 3 pixels wide and 2 high, so "3x2" shows that it was decoded. The "img/../img"
  // detour stays within the folder and must resolve.
  std::string text = text_of(page("<link rel=\"stylesheet\" href=\"lib/style.css\"><script src=\"lib/part.js\"></script>"
                                  "<img id=\"dot\" src=\"./img/../img/dot.png\">",
                                  "window.addEventListener('load', () => out(window.part + ' ' + "
                                  "document.getElementById('dot').naturalWidth + 'x' + "
                                  "document.getElementById('dot').naturalHeight));"));
  EXPECT_NE(text.find("from part 3x2"), std::string::npos) << text;
}

TEST_F(BulletinEngine, FilesAreReadFreshForEveryCompilation) {
  write_file(templates.path() / "part.js", "out('version one');");
  // The external script follows the inline one, so out is already defined when part.js calls it.
  std::string source = page("", "") + "<script src=\"part.js\"></script>";
  std::string first = text_of(source);
  EXPECT_NE(first.find("version one"), std::string::npos) << first;
  // Same name, new content, same typesetter: a cached copy would print "version one" again.
  write_file(templates.path() / "part.js", "out('version two');");
  std::string second = text_of(source);
  EXPECT_NE(second.find("version two"), std::string::npos) << second;
}

TEST_F(BulletinEngine, AMissingImageFailsWithItsRelativePath) {
  auto pdf = compile(page("<img src=\"img/missing.png\">", "out('x');"));
  ASSERT_FALSE(pdf.ok());
  // The path is given as the template wrote it, without the temporary folder's absolute path.
  EXPECT_EQ(pdf.error(), "Template compilation errors:\nError: file not found: img/missing.png");
}

TEST_F(BulletinEngine, EachFailureIsOneErrorLineInOrder) {
  // belvaren.error records a failure without stopping the script, so the next statement still runs
  // and adds its own line after it.
  auto pdf = compile(page("", "belvaren.error('the class list is empty');\n"
                              "null.boom();\n"));
  ASSERT_FALSE(pdf.ok());
  EXPECT_EQ(pdf.error(),
            "Template compilation errors:\nError: the class list is empty\n"
            "Error: TypeError: null is not an object (evaluating 'null.boom')");

  // A rejected promise given to ready() is a failure as well. A plain Error adds just its message,
  // while the TypeError above keeps its type name.
  auto rejected = compile(page("", "belvaren.ready(Promise.reject(new Error('no marks for RELIGION')));"));
  ASSERT_FALSE(rejected.ok());
  EXPECT_EQ(rejected.error(), "Template compilation errors:\nError: no marks for RELIGION");
}

TEST_F(BulletinEngine, ASyntaxErrorIsAnErrorLine) {
  auto pdf = compile("<!DOCTYPE html><html><body><script>let x = ;</script></body></html>");
  ASSERT_FALSE(pdf.ok());
  // rfind with position 0 tests whether the text starts this way. What follows is the engine's own
  // wording and is left open.
  EXPECT_EQ(pdf.error().rfind("Template compilation errors:\nError: SyntaxError: ", 0), 0u) << pdf.error();
  // One newline means two lines: the heading and a single error.
  EXPECT_EQ(std::count(pdf.error().begin(), pdf.error().end(), '\n'), 1) << pdf.error();
}

TEST_F(BulletinEngine, InvalidDataFailsOnlyWhenTheTemplateParsesIt) {
  // The data string is handed over as it is and not parsed beforehand, so a template that ignores
  // it or reads it as text compiles. The failure comes from r.json() inside the page.
  auto ignoring = compile(page("", "out('no data needed');"), "{not json");
  EXPECT_TRUE(ignoring.ok()) << ignoring.error();
  auto raw = text_of(page("", "belvaren.ready(fetch('data.json').then(r => r.text()).then(t => out('raw ' + t)));"),
                     "{not json");
  EXPECT_NE(raw.find("raw {not json"), std::string::npos) << raw;
  auto parsing = compile(page("", "belvaren.ready(fetch('data.json').then(r => r.json()).then(() => out('?')));"),
                         "{not json");
  ASSERT_FALSE(parsing.ok());
  EXPECT_EQ(parsing.error().rfind("Template compilation errors:\nError: SyntaxError: ", 0), 0u)
      << parsing.error();
}

TEST_F(BulletinEngine, TodayIsTheLocalDateWhateverOffsetIsAsked) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[32];
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. The page's month counts from
  // 1, and both sides pad to two digits, so March is "03" in each.
  std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  std::string text = text_of(page("", "const f = (d) => d.year + '-' + String(d.month).padStart(2, '0') + '-' + "
                                      "String(d.day).padStart(2, '0');"
                                      "out([f(belvaren.today()), f(belvaren.today(14)), f(belvaren.today(-12))].join(' '));"));
  // The plain call and the offsets 14 and -12 must give the same local date, so it is expected
  // three times in a row.
  std::string e = expected;
  EXPECT_NE(text.find(e + " " + e + " " + e), std::string::npos) << text;
}

TEST_F(BulletinEngine, OffersTheProgramsFontsUnderThePrivateScheme) {
  auto table = gtk::font_table();
  ASSERT_GE(table.size(), 9u) << "the program was built without its font table";
  // Points into table, so table has to outlive it.
  const gtk::FontFile* mono = nullptr;
  for (const auto& f : table)
    if (std::string(f.family) == "DejaVu Sans Mono" && std::string(f.style) == "Book") mono = &f;
  ASSERT_NE(mono, nullptr);
  // The browser loads a font when some text uses it, hence the two paragraphs. The script waits
  // for document.fonts.ready before listing what is loaded. It then fetches one font by file name
  // and counts the bytes; a match with the table's size shows that the file was served whole.
  std::string text = text_of(page("<p style=\"font-family:'DejaVu Sans Mono'\">mono</p>"
                                  "<p style=\"font-family:'Latin Modern Roman';font-weight:700\">roman</p>",
                                  "belvaren.ready((async () => {"
                                  "  await document.fonts.ready;"
                                  "  const loaded = [...document.fonts].filter(f => f.status === 'loaded')"
                                  "      .map(f => f.family.replace(/\"/g, '') + '/' + f.weight).sort();"
                                  "  const r = await fetch('/@fonts/" + std::string(mono->file_name) + "');"
                                  "  const size = (await r.arrayBuffer()).byteLength;"
                                  "  out('loaded ' + loaded.join(',') + ' size ' + size);"
                                  "})());"));
  EXPECT_NE(text.find("DejaVu Sans Mono/400"), std::string::npos) << text;
  EXPECT_NE(text.find("Latin Modern Roman/700"), std::string::npos) << text;
  EXPECT_NE(text.find("size " + std::to_string(mono->size)), std::string::npos) << text;
}

// The faces in the order of the program's font table, subsets of one face
// counted once; Latin Modern stands in for New Computer Modern, and the
// math family ships one face only.
TEST(BulletinFonts, TheTableKeepsTheFaceOrderAndEndsWithDejaVuSansMonoBook) {
  // Written as family/style/weight. The comparison is exact, so adding, dropping or moving a face
  // in the table means changing this list.
  const std::vector<std::string> expected = {
      "Libertinus Serif/Regular/400",        "Libertinus Serif/Bold/700",       "Libertinus Serif/Italic/400",
      "Libertinus Serif/Bold Italic/700",    "Libertinus Serif/Semibold/600",   "Libertinus Serif/Semibold Italic/600",
      "Latin Modern Math/Regular/400",       "Latin Modern Roman/Regular/400",  "Latin Modern Roman/Bold/700",
      "Latin Modern Roman/Italic/400",       "Latin Modern Roman/Bold Italic/700",
      "DejaVu Sans Mono/Bold/700",           "DejaVu Sans Mono/Bold Oblique/700", "DejaVu Sans Mono/Oblique/400",
      "DejaVu Sans Mono/Book/400"};
  std::vector<std::string> faces;
  for (const auto& f : gtk::font_table()) {
    std::string face = std::string(f.family) + "/" + f.style + "/" + std::to_string(f.weight);
    // Just neighbours are merged: the subsets of a face must stand together, and a face that came
    // back later in the table would be listed twice and fail the comparison.
    if (faces.empty() || faces.back() != face) faces.push_back(face);
    EXPECT_GT(f.size, 0u) << face;
  }
  EXPECT_EQ(faces, expected);
}

// Counts every connection made to a loopback port (any protocol).
class ConnectionCounter {
 public:
  // The port is left at 0, so the system picks a free one and getsockname reads it back. The
  // thread starts last, when the socket is listening and the port is known.
  ConnectionCounter() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // The 50 ms limit lets the loop see stop_ even when nobody connects; a bare accept would
        // block and the destructor's join would hang.
        if (::poll(&p, 1, 50) > 0) {
          int c = ::accept(fd_, nullptr, nullptr);
          if (c >= 0) {
            // A connection counts as soon as it is accepted, before a byte is read.
            ++count_;
            ::close(c);
          }
        }
      }
    });
  }
  ~ConnectionCounter() {
    // Stop, join, then close: closing first could leave the thread polling a descriptor number
    // that has been reused for something else.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  int count() const { return count_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  // Atomic because the counting thread and the test thread both touch these two without a lock.
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  std::thread thread_;
};

TEST_F(BulletinEngine, NothingLoadsFromOutsideThePrivateScheme) {
  ConnectionCounter server;
  const int port = server.port();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // allSettled waits for the three fetches and does not reject when they fail, so ready() adds no
  // failure of its own. The WebSocket constructor may throw, and the catch keeps that from showing
  // up as a script error. The compilation has to fail because of the blocked loads themselves.
  auto pdf = compile(page("<img src=\"" + base + "/a.png\"><link rel=\"stylesheet\" href=\"" + base +
                              "/b.css\"><iframe src=\"" + base + "/c.html\"></iframe>",
                          "belvaren.ready(Promise.allSettled([fetch('" + base + "/d'), fetch('file:///etc/hostname'),"
                          " fetch('data:text/plain,x')]).then(() => out('done')));"
                          "try { new WebSocket('ws://127.0.0.1:" + std::to_string(port) + "/e'); } catch (e) {}"));
  ASSERT_FALSE(pdf.ok());
  EXPECT_NE(pdf.error().find("Error: blocked: " + base + "/a.png"), std::string::npos) << pdf.error();

  // A page that tries to leave for the network fails instead of going.
  auto opened = compile(page("", "window.open('" + base + "/g'); out('stayed');"));
  EXPECT_TRUE(opened.ok()) << opened.error();
  // Moving the page itself is an error, and the whole text is compared, so it must be the one line
  // reported.
  auto moved = compile(page("", "location.href = '" + base + "/f'; out('left');"));
  ASSERT_FALSE(moved.ok());
  EXPECT_EQ(moved.error(), "Template compilation errors:\nError: blocked: " + base +
                               "/f (a report card cannot leave its page)");

  // Leaves time for a late connection to arrive and for the counter, which polls in steps of 50
  // ms, to record it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(server.count(), 0) << "a template reached the network";
}

TEST_F(BulletinEngine, RequestsCannotLeaveTheTemplatesFolder) {
  test::TempDir outside;
  write_file(outside.path() / "secret.js", "out('escaped');");
  std::filesystem::create_symlink(outside.path() / "secret.js", templates.path() / "link.js");
  // The way from the templates folder to a file that does exist, so a lookup that followed it
  // would find something to run.
  auto rel = std::filesystem::relative(outside.path() / "secret.js", templates.path()).string();
  // Three ways out: a rooted path with dot segments, a percent-encoded "..", and a symbolic link
  // whose own name lies within the folder. The link is reported as not found although its target
  // exists.
  auto pdf = compile(page("", "") + "<script src=\"/../../" + rel + "\"></script><script src=\"%2e%2e/" + rel +
                     "\"></script><script src=\"link.js\"></script>");
  ASSERT_FALSE(pdf.ok());
  EXPECT_EQ(pdf.error().find("escaped"), std::string::npos);
  EXPECT_NE(pdf.error().find("Error: file not found: link.js"), std::string::npos) << pdf.error();
}

TEST_F(BulletinEngine, SeveralJobsRunAtOnce) {
  std::vector<Result<Bytes>> results;
  // The whole group runs off the main thread, which leaves the main loop free to serve the three
  // jobs together.
  off_main([&] {
    std::vector<std::thread> threads;
    std::mutex m;
    std::vector<std::pair<int, Result<Bytes>>> got;
    for (int i = 0; i < 3; ++i) {
      // i is captured by value, because the loop goes on changing it while the threads run.
      threads.emplace_back([&, i] {
        // The 200 ms pause inside the page makes the jobs overlap. Each has its own data, so a
        // mix-up between jobs would show as a wrong number.
        auto r = typesetter.compile(page("", "belvaren.ready(fetch('data.json').then(r => r.json()).then(d => "
                                             "new Promise(ok => setTimeout(ok, 200)).then(() => out('job ' + d.n))));"),
                                    "{\"n\":" + std::to_string(i) + "}", templates.path());
        // Taken after compile returns; holding it during the call would make the jobs run one
        // after another.
        std::lock_guard lock(m);
        got.emplace_back(i, std::move(r));
      });
    }
    for (auto& t : threads) t.join();
    // Jobs may finish in any order. Sorting by job number makes results[i] belong to job i, which
    // the checks below rely on.
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& g : got) results.push_back(std::move(g.second));
    return 0;
  });
  ASSERT_EQ(results.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(results[i].ok()) << results[i].error();
    EXPECT_NE(pdf_text(*results[i], scratch.path()).find("job " + std::to_string(i)), std::string::npos);
  }
}

}  // namespace
}  // namespace belvaren
