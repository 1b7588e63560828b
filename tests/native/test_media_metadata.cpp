// Image headers, our MP4 box reader and the duration arithmetic.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>

#include "media/media.hpp"
#include "media/mp4.hpp"
#include "support/test_app.hpp"
#include "test_media_util.hpp"

namespace belvaren {
namespace {

using namespace test::media_fx;
using test::TempDir;
using test::TestApp;

// The fixture passes dir's path to app's constructor, so dir has to be declared first: members are
// built in declaration order and destroyed in reverse, which keeps the directory in place for as
// long as app exists.
class MediaMetadataCommand : public ::testing::Test {
 protected:
  TempDir dir;
  TestApp app{{}, dir.path()};
  // Writes into the test's own directory. A second call with the same name replaces the earlier
  // content, which the table loops rely on when they reuse one file name.
  fs::path put(const std::string& name, const Bytes& b) {
    auto p = dir.path() / name;
    write_file(p, b);
    return p;
  }
  // Goes through the command by name with JSON arguments, so argument parsing and error texts are
  // tested along with the reader.
  test::Outcome meta(const fs::path& p) {
    return test::call(app, "media_extract_metadata", Json{{"inputPath", p.string()}});
  }
};

// Builds the whole expected answer for a file with a video extension. The parameters are Json
// rather than numbers so that a case can pass nullptr for a field that must be null; orientation
// is null in all of these answers.
Json video_answer(Json w, Json h, Json d, const char* mime, std::uint64_t size, Json audio, Json video) {
  return Json{{"width", w},       {"height", h},       {"durationSecs", d}, {"mimeType", mime},
              {"fileSize", size}, {"hasAudio", audio}, {"hasVideo", video}, {"orientation", nullptr}};
}

TEST(MediaDuration, MillisecondArithmetic) {
  // The result is d * 1000 / t in unsigned 64-bit integers, then turned into seconds: 1001 * 1000
  // / 600 gives 1668 whole milliseconds. In the last row 2^63 * 1000 equals 500 * 2^64, which
  // leaves 0 after wrapping. A timescale of 0 has no answer at all, unlike a duration of 0, which
  // answers 0.0.
  struct Case {
    std::uint64_t d;
    std::uint32_t t;
    std::optional<double> secs;
  } cases[] = {
      {12345, 1000, 12.345},
      {1001, 600, 1.6680000000000001},
      {90000, 90000, 1.0},
      {0, 1000, 0.0},
      {5, 0, std::nullopt},
      {1, 3, 0.333},   // 333.33 ms truncates to 333
      {1, 3000, 0.0},  // 0.33 ms truncates to 0
      // the product wraps modulo 2^64 before the division
      {0x8000000000000000ull, 1000, 0.0},
  };
  for (const auto& c : cases) {
    auto got = media::movie_duration_secs(c.d, c.t);
    // Both sides must agree on having a value before either is dereferenced below.
    ASSERT_EQ(got.has_value(), c.secs.has_value()) << c.d << "/" << c.t;
    if (got) {
      EXPECT_EQ(*got, *c.secs) << c.d << "/" << c.t;  // exact, not near
    }
  }
  // A single division yields the double nearest to 1.668, but the expected result is a
  // neighbouring double. Simplifying the conversion to one division would therefore change the
  // JSON text that callers receive.
  EXPECT_NE(*media::movie_duration_secs(1001, 600), 1668.0 / 1000.0);
  EXPECT_EQ(Json(*media::movie_duration_secs(1001, 600)).dump(), "1.6680000000000001");
}

TEST_F(MediaMetadataCommand, HandBuiltMovies) {
  // A null in w, h or d means that the field must be null in the answer. Durations follow from the
  // mvhd arguments: 441000 / 44100 is 10.0 s, and 7000000000 / 1000 is 7000000.0 s, a count too
  // large for 32 bits and so written with a version 1 header. The last row ends with a box that
  // declares 65535 bytes but has only its 8-byte header; the movie before it must still be read.
  struct Case {
    const char* name;
    Bytes bytes;
    Json w, h, d, audio, video;
  } cases[] = {
      {"H.264 + AAC", cat({ftyp(), box("moov", cat({mvhd(1000, 12345), trak("vide", 1920, 1080, true, 1920, 1080),
                                                    trak("soun", 0, 0)})),
                           box("mdat", Bytes(100, 0))}),
       1920, 1080, 12.345, true, true},
      {"avc1 size wins over tkhd", cat({ftyp(), box("moov", cat({mvhd(600, 1001), trak("vide", 640, 360, true, 1280, 720)}))}),
       1280, 720, 1.6680000000000001, false, true},
      {"tkhd size without avc1", cat({ftyp(), box("moov", cat({mvhd(90000, 90000), trak("vide", 320, 240)}))}), 320, 240,
       1.0, false, true},
      {"first picture track", cat({ftyp(), box("moov", cat({mvhd(1, 2), trak("text", 9, 9), trak("vide", 32, 24),
                                                           trak("vide", 64, 48)}))}),
       32, 24, 2.0, false, true},
      {"sound only", cat({ftyp(), box("moov", cat({mvhd(44100, 441000), trak("soun", 0, 0)}))}), nullptr, nullptr, 10.0,
       true, false},
      {"timescale 0", cat({ftyp(), box("moov", cat({mvhd(0, 500), trak("vide", 16, 16)}))}), 16, 16, nullptr, false,
       true},
      {"version 1 header, 64-bit sizes", cat({ftyp(), box64("moov", cat({mvhd(1000, 7000000000ull, 1), trak("vide", 8, 8)})),
                                               box64("mdat", Bytes(10, 0))}),
       8, 8, 7000000.0, false, true},
      {"moov after mdat of size 0 would run to the end",
       cat({ftyp(), box("moov", cat({mvhd(1000, 2000), trak("vide", 10, 20)})), [] {
              // A size field of 0 means that the box runs to the end of the file. This one comes
              // after the moov and is filled up to 64 bytes, so the reader must accept it without
              // losing the movie it has already passed.
              Bytes b{0, 0, 0, 0, 'm', 'd', 'a', 't'};
              b.resize(64, 1);
              return b;
            }()}),
       10, 20, 2.0, false, true},
      {"trailing damage after the movie", cat({ftyp(), box("moov", cat({mvhd(1000, 1000), trak("vide", 4, 4)})),
                                                Bytes{0, 0, 0xFF, 0xFF, 'j', 'u', 'n', 'k'}}),
       4, 4, 1.0, false, true},
  };
  for (const auto& c : cases) {
    auto p = put("movie.mp4", c.bytes);
    auto r = meta(p);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error();
    EXPECT_EQ(r.value, video_answer(c.w, c.h, c.d, "video/mp4", c.bytes.size(), c.audio, c.video)) << c.name;
    // Comparing the text as well pins down how the numbers are written, such as 2.0 for a
    // duration, beyond their being equal in value.
    EXPECT_EQ(r.value.dump(), video_answer(c.w, c.h, c.d, "video/mp4", c.bytes.size(), c.audio, c.video).dump());
  }
}

TEST_F(MediaMetadataCommand, UnreadableContainersGiveNulls) {
  Bytes jpg = jpeg(pattern(20, 10));
  // Each of these must succeed with nulls, since the type comes from the name and the size from
  // the file, neither of which needs readable content. One bad box spoils the whole answer: the
  // trak that declares 256 bytes inside a smaller moov makes even the readable mvhd count for
  // nothing. The all-ones 64-bit size would overflow if it were added to an offset, and a size of
  // 4 is less than the 8-byte header.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* mime;
  } cases[] = {
      {"clip.mkv", Bytes{0x1A, 0x45, 0xDF, 0xA3, 0x93, 0x42, 0x82, 0x88, 'm', 'a', 't', 'r', 'o', 's', 'k', 'a'},
       "video/x-matroska"},
      {"clip.avi", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "video/x-msvideo"},
      {"clip.webm", Bytes{0x1A, 0x45, 0xDF, 0xA3}, "video/webm"},
      {"photo.mp4", jpg, "video/mp4"},
      {"empty.mov", Bytes{}, "video/quicktime"},
      {"no-moov.mp4", cat({ftyp(), box("mdat", Bytes(40, 0))}), "video/mp4"},
      {"no-mvhd.mp4", cat({ftyp(), box("moov", trak("vide", 1, 1))}), "video/mp4"},
      {"box past its parent.mp4", cat({ftyp(), box("moov", cat({mvhd(1, 1), Bytes{0, 0, 1, 0, 't', 'r', 'a', 'k'}}))}),
       "video/mp4"},
      {"huge declared size.mp4",
       cat({ftyp(), Bytes{0, 0, 0, 1, 'm', 'o', 'o', 'v', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}),
       "video/mp4"},
      {"size below header.mp4", Bytes{0, 0, 0, 4, 'm', 'o', 'o', 'v'}, "video/mp4"},
  };
  for (const auto& c : cases) {
    auto r = meta(put(c.name, c.bytes));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error();
    EXPECT_EQ(r.value, video_answer(nullptr, nullptr, nullptr, c.mime, c.bytes.size(), nullptr, nullptr)) << c.name;
  }
}

TEST_F(MediaMetadataCommand, RealMovieAndItsDamagedCopies) {
  auto p = dir.path() / "real.mp4";
  ASSERT_TRUE(make_video(p, "160x120", 2.0, true));
  auto r = meta(p);
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value["width"], 160);
  EXPECT_EQ(r.value["height"], 120);
  EXPECT_EQ(r.value["hasAudio"], true);
  EXPECT_EQ(r.value["hasVideo"], true);
  EXPECT_NEAR(r.value["durationSecs"].get<double>(), 2.0, 0.1);

  // Truncated and corrupted copies: either a well-formed answer or the nulls, never a crash.
  Bytes original = read_file(p);
  // A fixed seed makes the same input file suffer the same damage on each run, so a failing round
  // can be repeated.
  std::mt19937 rng(12345);
  // The ASSERT inside returns from the lambda only, so the loops below go on to their next copy
  // after a failure.
  auto check = [&](const Bytes& b, const std::string& what) {
    auto q = put("damaged.mp4", b);
    auto m = meta(q);
    ASSERT_TRUE(m.ok) << what << ": " << m.error();
    EXPECT_EQ(m.value["fileSize"], b.size()) << what;
    // The two flags come from the same parse, so they must be null together or known together; one
    // without the other would be a half-filled answer.
    EXPECT_EQ(m.value["hasAudio"].is_null(), m.value["hasVideo"].is_null()) << what;
  };
  // About 97 cuts are spread over the file, starting with an empty one. For 9700 bytes the step is
  // 100. The lower bound of 1 keeps the loop moving when the file is shorter than 97 bytes.
  for (std::size_t cut = 0; cut < original.size(); cut += std::max<std::size_t>(1, original.size() / 97))
    check(Bytes(original.begin(), original.begin() + cut), "cut at " + std::to_string(cut));
  for (int round = 0; round < 150; ++round) {
    Bytes b = original;
    // Positions may repeat and a new value may equal the old one, so a round changes at most eight
    // bytes. Each round starts again from the intact original.
    for (int k = 0; k < 8; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    check(b, "corruption round " + std::to_string(round));
  }
}

TEST_F(MediaMetadataCommand, Images) {
  // Orientation 6 asks a viewer to turn the picture by 90 degrees. The answer must still give the
  // stored 4000 by 3000 and report the orientation beside it, leaving the swap to the caller.
  auto turned = put("photo.JPG", jpeg(pattern(4000, 3000), 6));
  auto r = meta(turned);
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(r.value, (Json{{"width", 4000},
                           {"height", 3000},
                           {"durationSecs", nullptr},
                           {"mimeType", "image/jpeg"},
                           {"fileSize", fs::file_size(turned)},
                           {"hasAudio", nullptr},
                           {"hasVideo", nullptr},
                           {"orientation", 6}}));

  // The orientation is passed on as found: 77 lies outside the EXIF range of 1 to 8 and is stored
  // as a LONG instead of a SHORT, yet it is answered unchanged. For scan.tif the type is the
  // generic one although the dimensions can be read, so the two lookups do not share one list of
  // extensions.
  struct Case {
    const char* name;
    Bytes bytes;
    Json w, h, orientation;
    const char* mime;
  } cases[] = {
      {"plain.png", png(pattern(33, 44)), 33, 44, nullptr, "image/png"},
      {"odd.jpg", with_exif(jpeg(pattern(5, 6)), tiff_exif({{0x0112, 4, 1, 77}})), 5, 6, 77, "image/jpeg"},
      {"scan.tif", tiff(pattern(21, 12)), 21, 12, 1, "application/octet-stream"},  // the writer stores 1
      {"anim.gif", gif(pattern(7, 9)), 7, 9, nullptr, "image/gif"},
      {"pic.webp", webp(pattern(13, 17)), 13, 17, 1, "image/webp"},
  };
  for (const auto& c : cases) {
    auto m = meta(put(c.name, c.bytes));
    ASSERT_TRUE(m.ok) << c.name << ": " << m.error();
    EXPECT_EQ(m.value["width"], c.w) << c.name;
    EXPECT_EQ(m.value["height"], c.h) << c.name;
    EXPECT_EQ(m.value["orientation"], c.orientation) << c.name;
    EXPECT_EQ(m.value["mimeType"], c.mime) << c.name;
    EXPECT_TRUE(m.value["durationSecs"].is_null());
  }
}

TEST_F(MediaMetadataCommand, Failures) {
  const std::string dims = "Failed to read image dimensions: ";
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"png-as.jpg", png(pattern(8, 8))},  // the extension picks the reader
      {"photo.heic", jpeg(pattern(8, 8))},
      {"data.bin", png(pattern(8, 8))},
      {"noextension", png(pattern(8, 8))},
  };
  for (const auto& c : cases) {
    auto r = meta(put(c.name, c.bytes));
    ASSERT_FALSE(r.ok) << c.name;
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // decoder's own wording open.
    EXPECT_EQ(r.error().rfind(dims, 0), 0u) << c.name << ": " << r.error();
  }
  // The file's metadata is read before any container or image reader is chosen, so a missing video
  // and a missing image give the same text.
  EXPECT_EQ(meta(dir.path() / "gone.mp4").error(),
            "Failed to read file metadata: No such file or directory (os error 2)");
  EXPECT_EQ(meta(dir.path() / "gone.png").error(),
            "Failed to read file metadata: No such file or directory (os error 2)");
  // A number where a string is expected is turned down while the arguments are being parsed, and
  // the message names both the argument and the command.
  auto r = test::call(app, "media_extract_metadata", Json{{"inputPath", 5}});
  EXPECT_EQ(r.error().rfind("invalid args `inputPath` for command `media_extract_metadata`", 0), 0u) << r.error();
}

}  // namespace
}  // namespace belvaren
