// The two report-card commands through the real dispatcher, with a stand-in
// typesetter (the real one needs a display; see window_bulletin_*).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>

#include "commands/bulletin.hpp"
#include "lib/base64.hpp"
#include "framework/typesetter.hpp"
#include "support/test_app.hpp"

namespace belvaren {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Calls the preview and generate commands by name through a test app, from argument decoding to
// the answer. The fixture writes a template into a temporary resource folder and registers this
// fake as the engine. The fake counts its calls and records the last source, data and folder, so a
// test can tell a compile from a cache hit; answer lets a test choose the result of each call. The
// commands share one process-wide PDF cache that outlives each test, so tests that need a fresh
// compile take their data from unique_data().
class FakeTypesetter : public Typesetter {
 public:
  Result<Bytes> compile(const std::string& source, const std::string& data,
                        const std::filesystem::path& dir) override {
    // Guards the count and the recorded fields against compiles running at the same time; answer
    // runs under the same lock.
    std::lock_guard lock(mutex);
    ++calls;
    last_source = source;
    last_data = data;
    last_dir = dir;
    // The count has already been raised, so answer sees 1 for the first call. With no answer set,
    // a fixed PDF header is returned.
    if (answer) return answer(calls);
    return Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7'};
  }
  std::mutex mutex;
  int calls = 0;
  std::string last_source, last_data;
  std::filesystem::path last_dir;
  std::function<Result<Bytes>(int)> answer;
};

void write_file(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode writes the bytes as given, which the invalid UTF-8 template below depends on. The
  // temporary stream closes at the end of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << text;
}

// Joins two random numbers into one, so draws of 12 and 345 give {"run":12345}. A repeated text
// would find an older entry in the shared cache and skip the compile a test is counting.
std::string unique_data() {
  std::random_device rd;
  return "{\"run\":" + std::to_string(rd()) + std::to_string(rd()) + "}";
}

// Decodes on its own, without the encoder being tested, so a mistake there cannot cancel itself
// out. It stops at the first '=' and answers an empty result for a character outside the alphabet.
Bytes base64_decode(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  Bytes out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    auto v = alphabet.find(c);
    if (v == std::string::npos) return {};
    // Each character adds 6 bits and a byte leaves once 8 are waiting. For "TW", 19 and 22 make
    // 010011010110: the top 8 bits are 'M' and 4 wait for the next character. Used bits are not
    // cleared; they drift out of the top of the unsigned word, and the mask below hides them.
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xff));
    }
  }
  return out;
}

// Turns the number array answered by generate back into bytes, so that it can be compared with a
// decoded preview.
Bytes bytes_of(const Json& array) {
  Bytes out;
  for (const auto& v : array) out.push_back(v.get<std::uint8_t>());
  return out;
}

class BulletinCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    app.set_resource_dir(resources.path());
    // Registered under the interface type, while the fixture keeps its own pointer to read what
    // the fake recorded.
    app.state().manage<Typesetter>(fake);
    templates = resources.path() / "templates";
    write_file(templates / "bulletin-secondaire.html", "<p>bulletin</p>");
  }
  test::Outcome preview(const std::string& name, const std::string& data) {
    return test::call(app, "preview_bulletin_pdf", Json{{"templateName", name}, {"jsonData", data}});
  }
  test::Outcome generate(const std::string& name, const std::string& data) {
    return test::call(app, "generate_bulletin_pdf", Json{{"templateName", name}, {"jsonData", data}});
  }
  test::TempDir resources;
  std::filesystem::path templates;
  test::TestApp app;
  // GoogleTest builds a new fixture for each test, so the call count starts at 0 even though the
  // PDF cache still holds entries of earlier tests.
  std::shared_ptr<FakeTypesetter> fake = std::make_shared<FakeTypesetter>();
};

TEST_F(BulletinCommands, CompilesTheTemplateWithTheDataUnchanged) {
  // This is broken JSON on purpose: it can reach the typesetter unchanged only if the command does
  // not parse it.
  const std::string data = "{ \"not\": parsed " + unique_data();
  auto out = preview("bulletin-secondaire", data);
  ASSERT_TRUE(out.ok) << out.error();
  EXPECT_EQ(base64_decode(out.value.get<std::string>()), (Bytes{'%', 'P', 'D', 'F', '-', '1', '.', '7'}));
  EXPECT_EQ(fake->last_source, "<p>bulletin</p>");
  EXPECT_EQ(fake->last_data, data);
  EXPECT_EQ(fake->last_dir, templates);
}

TEST_F(BulletinCommands, PreviewAndGenerateShareOneEntryAndNeverRereadTheFile) {
  const std::string data = unique_data();
  // Zero and high bytes show that the PDF is handled as binary data of known length, not as text.
  fake->answer = [](int) { return Bytes{0x25, 0x50, 0x44, 0x46, 0x00, 0xff, 0x7f}; };
  auto first = preview("bulletin-secondaire", data);
  ASSERT_TRUE(first.ok) << first.error();
  // With the template gone, any attempt to read it again would fail, so the next two answers must
  // come from the cache.
  std::filesystem::remove(templates / "bulletin-secondaire.html");
  auto again = preview("bulletin-secondaire", data);
  auto bytes = generate("bulletin-secondaire", data);
  ASSERT_TRUE(again.ok) << again.error();
  ASSERT_TRUE(bytes.ok) << bytes.error();
  // Three requests through two commands made one compile, so both commands use the same key.
  EXPECT_EQ(fake->calls, 1);
  EXPECT_EQ(again.value, first.value);
  ASSERT_TRUE(bytes.value.is_array());
  EXPECT_EQ(bytes_of(bytes.value), base64_decode(first.value.get<std::string>()));
  EXPECT_TRUE(bulletin::CompiledPdfCache::global().sequences().count(
      bulletin::bulletin_cache_key("bulletin-secondaire", data)));

  // Other white space is another request: it compiles (and now finds no file).
  auto spaced = preview("bulletin-secondaire", data + " ");
  ASSERT_FALSE(spaced.ok);
  // rfind with position 0 tests for a prefix; the path and the cause that follow are left open.
  EXPECT_EQ(spaced.error().rfind("Failed to read template ", 0), 0u) << spaced.error();
}

TEST_F(BulletinCommands, EncodesEveryLengthAsPaddedBase64AndByteArrays) {
  // The lengths cover the empty result and all three remainders of a division by 3, which decide
  // the padding.
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 1000u}) {
    Bytes pdf(n);
    // The cast wraps at 256, so the values begin 0xfb, 0x02, 0x09 and bring in both high and low
    // bytes.
    for (std::size_t i = 0; i < n; ++i) pdf[i] = static_cast<std::uint8_t>(0xfb + i * 7);
    fake->answer = [pdf](int) { return pdf; };
    const std::string data = unique_data();
    auto text = preview("bulletin-secondaire", data);
    ASSERT_TRUE(text.ok) << text.error();
    const std::string b64 = text.value.get<std::string>();
    // Each started group of 3 bytes takes 4 characters: n = 0 gives 0, n = 1 gives 4 and n = 4
    // gives 8.
    EXPECT_EQ(b64.size(), 4 * ((n + 2) / 3)) << n;
    EXPECT_EQ(b64.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(base64_decode(b64), pdf) << n;
    // New data makes generate compile for itself instead of taking the entry that preview has just
    // stored.
    auto array = generate("bulletin-secondaire", unique_data());
    ASSERT_TRUE(array.ok) << array.error();
    EXPECT_EQ(bytes_of(array.value), pdf) << n;
  }
  // The bits 111110 111111 1111 are filled up with 00 to the indexes 62, 63 and 60, which are '+',
  // '/' and '8'; one '=' completes the group.
  EXPECT_EQ(base64_encode(Bytes{0xfb, 0xff}), "+/8=");
  EXPECT_EQ(base64_encode(Bytes{'M', 'a', 'n'}), "TWFu");
}

TEST_F(BulletinCommands, FailuresAreAnsweredUnchangedAndNeverCached) {
  const std::string data = unique_data();
  fake->answer = [](int call) -> Result<Bytes> {
    if (call == 1) return err("Template compilation errors:\nError: SyntaxError: Unexpected token ';'");
    return Bytes{'%', 'P', 'D', 'F'};
  };
  auto failed = preview("bulletin-secondaire", data);
  ASSERT_FALSE(failed.ok);
  EXPECT_EQ(failed.error(), "Template compilation errors:\nError: SyntaxError: Unexpected token ';'");
  // Looked up before the retry, which succeeds and would store an entry under this very key.
  EXPECT_FALSE(bulletin::CompiledPdfCache::global().sequences().count(
      bulletin::bulletin_cache_key("bulletin-secondaire", data)));
  auto retried = preview("bulletin-secondaire", data);
  EXPECT_TRUE(retried.ok) << retried.error();
  // The same request compiled again, so the failure was not remembered.
  EXPECT_EQ(fake->calls, 2);

  // A job that ends by an uncaught failure is a join error, and is not cached either.
  const std::string other = unique_data();
  fake->answer = [](int call) -> Result<Bytes> {
    // The count runs on from the two calls above, so the third call is the first one for this
    // data.
    if (call == 3) throw std::runtime_error("the engine went away");
    return Bytes{'%', 'P', 'D', 'F'};
  };
  auto thrown = generate("bulletin-secondaire", other);
  ASSERT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.error(), "Task join error: task panicked: the engine went away");
  EXPECT_TRUE(generate("bulletin-secondaire", other).ok);
  // The fourth call shows that the thrown failure left nothing in the cache either.
  EXPECT_EQ(fake->calls, 4);
}

TEST_F(BulletinCommands, NamesThatAreNotPlainFileNamesReadNothing) {
  test::TempDir outside;
  // The files outside the folder really exist, so a name that got through would find something to
  // read.
  write_file(resources.path() / "secret.html", "<p>outside</p>");
  write_file(outside.path() / "secret.html", "<p>outside</p>");
  write_file(templates / "sub" / "x.html", "<p>inside a folder</p>");
  write_file(templates / "ok.html", "<p>ok</p>");
  const std::string absolute = (outside.path() / "secret").string();
  // Some of these lead outside the folder, while sub/x and sub/../ok point at files present inside
  // it. Both kinds get the same answer.
  const std::vector<std::string> names = {"../secret", "..", "sub/../ok", "sub/x", "sub\\..\\ok", absolute,
                                          "C:secret", "c:\\secret", "ok/..", "..ok"};
  for (const auto& name : names) {
    auto out = preview(name, unique_data());
    ASSERT_FALSE(out.ok) << name;
    // The expected path is joined as text because the / operator of std::filesystem::path drops
    // the left side when the right side is absolute. The message is the one for a missing file, so
    // it does not tell whether the target exists.
    EXPECT_EQ(out.error(), "Failed to read template " + templates.string() + "/" + name +
                               ".html: No such file or directory")
        << name;
  }
  EXPECT_EQ(fake->calls, 0);
}

TEST_F(BulletinCommands, TemplateFileFailuresNameTheFullPath) {
  std::filesystem::create_directories(templates / "folder.html");
  // In UTF-8 the byte 0xe9 opens a three-byte sequence, but a plain 'l' follows, so the text is
  // not valid.
  write_file(templates / "latin1.html", "<p>\xe9l\xe8ve</p>");
  struct Case {
    std::string name, why;
  } cases[] = {
      {"absent", "No such file or directory"},
      {"folder", "Is a directory"},
      {"latin1", "stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    auto out = generate(c.name, unique_data());
    ASSERT_FALSE(out.ok) << c.name;
    EXPECT_EQ(out.error(), "Failed to read template " + (templates / (c.name + ".html")).string() + ": " + c.why);
  }
  EXPECT_EQ(fake->calls, 0);
}

TEST_F(BulletinCommands, ArgumentErrorsStopBeforeAnythingIsRead) {
  // The second case has two mistakes, a missing templateName and a number for jsonData. Only the
  // name is reported, so templateName is checked first.
  struct Case {
    Json args;
    std::string error;
  } cases[] = {
      {Json{{"templateName", "bulletin-secondaire"}},
       "invalid args `jsonData` for command `preview_bulletin_pdf`: command preview_bulletin_pdf missing required key "
       "jsonData"},
      {Json{{"jsonData", 5}},
       "invalid args `templateName` for command `preview_bulletin_pdf`: command preview_bulletin_pdf missing required "
       "key templateName"},
      {Json{{"templateName", "bulletin-secondaire"}, {"jsonData", 5}},
       "invalid args `jsonData` for command `preview_bulletin_pdf`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& c : cases) {
    auto out = test::call(app, "preview_bulletin_pdf", c.args);
    ASSERT_FALSE(out.ok);
    EXPECT_EQ(out.error(), c.error);
  }
  EXPECT_EQ(fake->calls, 0);
}

// Makes the resource folder lookup fail, which a normal test app with a folder set does not do.
class NoResources : public test::TestApp {
 public:
  Result<std::filesystem::path> resource_dir() const override { return err("unknown path"); }
};

TEST(BulletinCommandsEnvironment, MissingResourcesOrEngineAreErrorTexts) {
  NoResources lost;
  // This app has no engine either, yet the folder error is the one answered: the lookup of the
  // folder comes first.
  auto out = test::call(lost, "generate_bulletin_pdf", Json{{"templateName", "x"}, {"jsonData", unique_data()}});
  ASSERT_FALSE(out.ok);
  EXPECT_EQ(out.error(), "Failed to get resource dir: unknown path");

  test::TempDir resources;
  write_file(resources.path() / "templates" / "x.html", "<p>x</p>");
  // No typesetter is registered here. The template exists, so the only thing left to fail is the
  // engine.
  test::TestApp headless;
  headless.set_resource_dir(resources.path());
  auto no_engine = test::call(headless, "preview_bulletin_pdf", Json{{"templateName", "x"}, {"jsonData", unique_data()}});
  ASSERT_FALSE(no_engine.ok);
  EXPECT_EQ(no_engine.error(), "Typesetting engine unavailable: the web engine was not started (it needs a display)");
}

}  // namespace
}  // namespace belvaren
