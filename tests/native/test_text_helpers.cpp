// The small text helpers every layer shares.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "lib/base64.hpp"
#include "lib/http_status.hpp"
#include "lib/os_error.hpp"
#include "lib/path_text.hpp"
#include "lib/utf8.hpp"

namespace belvaren {
namespace {

// Runs the shared text helpers over tables of inputs and exact expected outputs, without any
// fixture or application state. The tables lean on boundaries: padding lengths, the first bad byte
// of a sequence, characters next to the letter ranges, paths that end in separators. Inputs with
// raw bytes are written as escapes, and SCOPED_TRACE names the row that failed. The helpers take
// their input as arguments, so the tests can run in any order.
TEST(Base64, EncodesEveryPaddingCase) {
  struct Case {
    std::string bytes, text;
  };
  // For "M", 0x4D is 01001101: 010011 is 19, T; the left-over 01 is filled to 010000, 16, Q; two =
  // signs complete the group of four. The row starting with \0 passes its length, since a string
  // built from a plain literal stops at the first NUL. The last two rows reach + and /, the two
  // symbols outside letters and digits.
  for (const auto& c : std::vector<Case>{{"", ""},
                                         {"M", "TQ=="},
                                         {"Ma", "TWE="},
                                         {"Man", "TWFu"},
                                         {"foobar", "Zm9vYmFy"},
                                         {std::string("\0\xfb\xff", 3), "APv/"},
                                         {std::string("\xfb\xff"), "+/8="}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    // The overload for byte vectors must give the same text as the one for strings.
    std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(base64_encode(bytes), c.text);
  }
}

TEST(Utf8, RejectsIllFormedSequencesWhereTheyStart) {
  struct Case {
    std::string text;
    std::size_t bad_at;  // npos: well formed
  };
  const auto ok = std::string::npos;
  // The expected offset is where the broken sequence starts, not the byte that breaks it. In
  // "x\xE0\x80\xAF" the byte 80 at offset 2 is too low to follow E0, yet the answer is 1, the
  // place of E0. A good sequence is stepped over whole: "\xC3\xA9\xC3" gives 2.
  for (const auto& c : std::vector<Case>{
           {"", ok},
           {"Élève née à Noël", ok},
           {"\xF0\x9F\x93\x9A livres", ok},      // U+1F4DA
           {"\xF4\x8F\xBF\xBF", ok},             // U+10FFFF, the last code point
           {"ab\x80", 2},                        // lone continuation byte
           {"a\xC3", 1},                         // cut short
           {"\xC0\xAF", 0},                      // overlong "/"
           {"x\xE0\x80\xAF", 1},                 // overlong, three bytes
           {"\xED\xA0\x80", 0},                  // a surrogate
           {"ok\xF4\x90\x80\x80", 2},            // past U+10FFFF
           {"\xF8\x88\x80\x80\x80", 0},          // five-byte form
           {"\xC3\xA9\xC3", 2},                  // good, then cut short
       }) {
    // PrintToString escapes the bytes, so a failing row stays readable although its text may not
    // be valid UTF-8.
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(utf8_invalid_at(c.text), c.bad_at);
    EXPECT_EQ(valid_utf8(c.text), c.bad_at == ok);
  }
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
  // The characters @ and [ sit directly before A and after Z, so a range that is off by one would
  // change them.
  EXPECT_EQ(ascii_lower("Content-TYPE: Élève [Z@]"), "content-type: Élève [z@]");
  // Here { is the neighbour, directly after z, and the two bytes of é must pass through untouched.
  EXPECT_EQ(ascii_upper("get-é_z{"), "GET-é_Z{");
  // The Turkish dotted capital and the Kelvin sign stay as they are.
  EXPECT_EQ(ascii_lower("\xC4\xB0I\xE2\x84\xAA"), "\xC4\xB0i\xE2\x84\xAA");
}

TEST(AsciiSpace, TrimsBothEnds) {
  EXPECT_EQ(trim_space(" \t text/html; charset=utf-8 \r\n"), "text/html; charset=utf-8");
  EXPECT_EQ(trim_space("a  b"), "a  b");
  EXPECT_EQ(trim_space(" \r\n\t"), "");
  // A no-break space is the bytes C2 A0. Trimming by single bytes with A0 taken as a space would
  // cut that character in half.
  EXPECT_EQ(trim_space("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // no-break spaces are text
}

TEST(PathText, LastComponentOfAnySystemsPath) {
  struct Case {
    const char* path;
    const char* last;
  };
  for (const auto& c : std::vector<Case>{{"photo.jpg", "photo.jpg"},
                                         {"/home/élève/photo.JPG", "photo.JPG"},
                                         {"C:\\Users\\prof\\notes.pdf", "notes.pdf"},
                                         {"dir/sub/", "sub"},
                                         {"dir/./.", "dir"},
                                         {"a/..", ".."},
                                         {"/", ""},
                                         {"", ""}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(last_path_component(c.path), c.last);
  }
}

TEST(PathText, PercentDecodingRefusesBadEscapesAndNul) {
  struct Case {
    std::string in;
    std::optional<std::string> out;
  };
  // The literal is split after \xA9 because the c of "cole" is a hex digit and would be read as
  // part of the escape. Decoding accepts either case of hex digit: "%2e%2E/%2F" becomes "..//". A
  // NUL is refused both raw and as %00. Refusal is nullopt, which differs from the empty result of
  // an empty input.
  for (const auto& c : std::vector<Case>{{"img/logo%20%C3%A9cole.png", "img/logo \xC3\xA9" "cole.png"},
                                         {"%2e%2E/%2F", "..//"},
                                         {"plain", "plain"},
                                         {"", ""},
                                         {"50%", std::nullopt},
                                         {"a%4", std::nullopt},
                                         {"%G1", std::nullopt},
                                         {"a%00b", std::nullopt},
                                         {std::string("a\0b", 3), std::nullopt}}) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(percent_decode(c.in), c.out);
  }
}

TEST(PathText, WebContentTypeByLastSegmentsExtension) {
  struct Case {
    const char* name;
    const char* type;
  };
  // The text after the last dot of the last segment decides, whatever its case. So "app.js.map"
  // goes by "map", "archive.tar.gz" by "gz", which falls back to the general type, and the dot in
  // "dir.d" does not count.
  for (const auto& c : std::vector<Case>{{"/index.html", "text/html"},
                                         {"/assets/app.JS", "text/javascript"},
                                         {"fonts/Libertinus.woff2", "font/woff2"},
                                         {"img/logo.gif", "image/gif"},
                                         {"/favicon.ico", "image/x-icon"},
                                         {"/assets/app.js.map", "application/json"},
                                         {"dir.d/README", "application/octet-stream"},
                                         {"archive.tar.gz", "application/octet-stream"},
                                         {"noextension", "application/octet-stream"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(web_content_type(c.name), c.type);
  }
}

TEST(HttpStatus, StandardReasonPhrases) {
  EXPECT_STREQ(http_reason_phrase(200), "OK");
  EXPECT_STREQ(http_reason_phrase(203), "Non-Authoritative Information");
  EXPECT_STREQ(http_reason_phrase(404), "Not Found");
  EXPECT_STREQ(http_reason_phrase(511), "Network Authentication Required");
  // A code without a standard phrase gives null rather than an empty string, so callers must test
  // for it before using the text.
  for (long none : {0L, 99L, 299L, 599L, -1L}) EXPECT_EQ(http_reason_phrase(none), nullptr) << none;
}

TEST(OsError, MessageAndNumber) {
  // The error number is passed in, so the result does not depend on the current errno. On Linux
  // ENOENT is 2 and EISDIR is 21, the numbers os_error_text appends.
  EXPECT_EQ(errno_message(ENOENT), "No such file or directory");
  EXPECT_EQ(os_error_text(ENOENT), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(EISDIR), "Is a directory (os error 21)");
}

}  // namespace
}  // namespace belvaren
