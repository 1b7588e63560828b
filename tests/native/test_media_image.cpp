// EXIF orientation, orientation moves, image compression and image thumbnails.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <regex>
#include <set>

#include "media/bmp.hpp"
#include "media/media.hpp"
#include "support/test_app.hpp"
#include "test_media_util.hpp"

namespace belvaren {
namespace {

using namespace test::media_fx;
using test::TempDir;
using test::TestApp;

// ---- read_exif_orientation ----------------------------------------------------

TEST(MediaExif, OrientationTable) {
  // A JPEG without EXIF: the base for the blocks built by hand, and the case that must report
  // none.
  Bytes plain = jpeg(pattern(16, 8));
  const std::uint16_t kOrientation = 0x0112;
  // The entries given to tiff_exif read as tag, type, count and value. The type decides: BYTE (1),
  // SHORT (3) and LONG (4) are accepted, while ASCII (2) and signed SHORT (8) are not, even if the
  // value itself would fit. A second list goes into IFD1, which must not be consulted.
  struct Case {
    const char* name;
    Bytes bytes;
    // Empty means that no usable tag was found. Zero and 4294967295 are passed on as stored: the
    // reader does not judge the range, and apply_exif_orientation leaves the image unturned for
    // them.
    std::optional<std::uint32_t> want;
  } cases[] = {
      {"SHORT 6 in IFD0", jpeg(pattern(16, 8), 6), 6},
      {"SHORT 3 built by hand", with_exif(plain, tiff_exif({{kOrientation, 3, 1, 3}})), 3},
      {"BYTE", with_exif(plain, tiff_exif({{kOrientation, 1, 1, 8}})), 8},
      {"LONG, out of range kept", with_exif(plain, tiff_exif({{kOrientation, 4, 1, 4294967295u}})), 4294967295u},
      {"LONG zero", with_exif(plain, tiff_exif({{kOrientation, 4, 1, 0}})), 0},
      {"ASCII", with_exif(plain, tiff_exif({{kOrientation, 2, 2, '6'}})), std::nullopt},
      {"signed SHORT", with_exif(plain, tiff_exif({{kOrientation, 8, 1, 6}})), std::nullopt},
      {"only in IFD1", with_exif(plain, tiff_exif({{0x010F, 2, 1, 0}}, {{kOrientation, 3, 1, 6}})), std::nullopt},
      {"damaged block", with_exif(plain, Bytes{'I', 'I', 0x2A, 0, 0xFF, 0xFF, 0xFF, 0x7F}), std::nullopt},
      {"no EXIF", plain, std::nullopt},
      {"GIF", gif(pattern(8, 8)), std::nullopt},
      {"random bytes", Bytes{0x13, 0x37, 0x00, 0xAB, 0xCD, 0xEF, 0x01, 0x02, 0x03}, std::nullopt},
      {"empty", Bytes{}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(media::read_exif_orientation(c.bytes), c.want) << c.name;
}

TEST(MediaExif, OtherContainers) {
  // TIFF carries its IFD0 directly; PNG and WebP through their EXIF chunks.
  media::Image im = pattern(8, 4);
  // The copy gets its own metadata, so setting the field does not touch `im`, which the PNG check
  // below needs without an orientation.
  VipsImage* tagged = nullptr;
  vips_copy(im.get(), &tagged, nullptr);
  // libvips keeps the orientation under this name, and its TIFF writer stores it as the tag in
  // IFD0.
  vips_image_set_int(tagged, "orientation", 5);
  media::Image t(tagged);
  EXPECT_EQ(media::read_exif_orientation(tiff(t)), 5u);
  EXPECT_EQ(media::read_exif_orientation(png(im)), std::nullopt);
}

// ---- apply_exif_orientation ---------------------------------------------------

TEST(MediaOrientation, PixelPositionsForEveryValue) {
  // Unequal sides make a forgotten swap of width and height visible, and more than one pixel each
  // way shows mirroring on either axis.
  const int W = 5, H = 3;
  struct Case {
    std::uint32_t orientation;
    // Values 5 to 8 turn the image by a quarter or mirror it along a diagonal, so the sides trade
    // places.
    int out_w, out_h;
    // where source pixel (x, y) lands
    std::function<std::pair<int, int>(int, int)> to;
  } cases[] = {
      {1, W, H,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {2, W, H,
       [](int x, int y) {
         return std::pair{W - 1 - x, y};
       }},
      {3, W, H,
       [](int x, int y) {
         return std::pair{W - 1 - x, H - 1 - y};
       }},
      {4, W, H,
       [](int x, int y) {
         return std::pair{x, H - 1 - y};
       }},
      {5, H, W,
       [](int x, int y) {
         return std::pair{y, x};
       }},
      {6, H, W,
       [](int x, int y) {
         return std::pair{H - 1 - y, x};
       }},
      {7, H, W,
       [](int x, int y) {
         return std::pair{H - 1 - y, W - 1 - x};
       }},
      {8, H, W,
       [](int x, int y) {
         return std::pair{y, W - 1 - x};
       }},
      {0, W, H,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {9, W, H,
       [](int x, int y) {
         return std::pair{x, y};
       }},
      {4294967295u, W, H,
       [](int x, int y) {
         return std::pair{x, y};
       }},
  };
  // For orientation 6 the source corner (0, 0) must land at (2, 0) and the opposite corner (4, 2)
  // at (0, 4), in an image 3 wide and 5 high. The values 0, 9 and 4294967295 must act like 1.
  for (const auto& c : cases) {
    media::Image out = media::apply_exif_orientation(pattern(W, H), c.orientation);
    ASSERT_EQ(int(out.width()), c.out_w) << c.orientation;
    ASSERT_EQ(int(out.height()), c.out_h) << c.orientation;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        auto [tx, ty] = c.to(x, y);
        auto px = pixel(out, tx, ty);
        ASSERT_EQ(px.size(), 3u);
        // The pattern stores x in the first band and y in the second, so each pixel names the
        // place it came from and one wrong move shows exactly where.
        EXPECT_EQ(px[0], x) << "orientation " << c.orientation << " source " << x << "," << y;
        EXPECT_EQ(px[1], y) << "orientation " << c.orientation << " source " << x << "," << y;
      }
  }
}

TEST(MediaOrientation, KeepsAlphaAndSixteenBits) {
  for (std::uint32_t o = 1; o <= 8; ++o) {
    media::Image out = media::apply_exif_orientation(pattern(4, 2, 4, VIPS_FORMAT_USHORT), o);
    EXPECT_EQ(out.bands(), 4) << o;
    EXPECT_EQ(out.sample_bytes(), 2) << o;
    // Alpha is the same all over the pattern, 200 * 257 = 51400 at 16 bits, so corner (0, 0) holds
    // it whichever source corner was moved there.
    EXPECT_EQ(pixel(out, 0, 0)[3], 200 * 257) << o;
  }
}

// ---- media_compress_image -----------------------------------------------------

class MediaImageCommand : public ::testing::Test {
 protected:
  // Declared before `app`, which is built from both paths: members are constructed in this order
  // and destroyed in reverse, so the folders exist for as long as the application does.
  TempDir in_dir, temp;
  TestApp app{in_dir.path(), temp.path()};  // inputs lie in the application's folder

  // Returns the full path for use as inputPath. Tests reuse names such as in.jpg, so a later put
  // replaces the earlier input.
  fs::path put(const std::string& name, const Bytes& b) {
    auto p = in_dir.path() / name;
    write_file(p, b);
    return p;
  }
  test::Outcome compress(const Json& args) { return test::call(app, "media_compress_image", args); }
  test::Outcome thumb(const Json& args) { return test::call(app, "media_extract_thumbnail", args); }
};

TEST_F(MediaImageCommand, SizesAfterOrientationAndShrinking) {
  struct Case {
    const char* name;
    // These are the stored sides. The limit is applied to the upright image: 400x200 with
    // orientation 8 becomes 200x400 and, held to 100, ends as 50x100.
    int w, h, orientation;
    Json extra;
    // The longer side is held to 1920 unless a limit is given, and the other follows, rounded:
    // 3000 * 1920 / 4000 = 1440, and 10 * 1920 / 5000 = 3.84 gives 4. No side falls below 1, so a
    // limit of 0 yields 1x1, and a limit above the image does not enlarge it.
    std::uint32_t out_w, out_h;
  } cases[] = {
      {"4000x3000 default", 4000, 3000, 0, Json::object(), 1920, 1440},
      {"4000x3000 orientation 6", 4000, 3000, 6, Json::object(), 1440, 1920},
      {"1920x1080 untouched", 1920, 1080, 0, Json::object(), 1920, 1080},
      {"1921x1", 1921, 1, 0, Json::object(), 1920, 1},
      {"5000x10", 5000, 10, 0, Json::object(), 1920, 4},
      {"limit 0", 300, 200, 0, Json{{"maxWidthOrHeight", 0}}, 1, 1},
      {"small, big limit", 300, 200, 0, Json{{"maxWidthOrHeight", 5000}}, 300, 200},
      {"orientation 8, limit 100", 400, 200, 8, Json{{"maxWidthOrHeight", 100}}, 50, 100},
  };
  for (const auto& c : cases) {
    auto path = put("in.jpg", jpeg(pattern(c.w, c.h), c.orientation));
    Json args = c.extra;
    args["inputPath"] = path.string();
    auto r = compress(args);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error();
    EXPECT_EQ(r.value["width"], c.out_w) << c.name;
    EXPECT_EQ(r.value["height"], c.out_h) << c.name;
    // The written file is measured as well, because the sizes in the answer could be right while
    // the image is not.
    media::Image out = load_file(r.value["outputPath"].get<std::string>());
    ASSERT_TRUE(out) << c.name;
    EXPECT_EQ(out.width(), c.out_w) << c.name;
    EXPECT_EQ(out.height(), c.out_h) << c.name;
  }
}

TEST_F(MediaImageCommand, AnswerFieldsAndFile) {
  auto path = put("photo.jpg", jpeg(pattern(4000, 3000), 6));
  auto r = compress({{"inputPath", path.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  std::vector<std::string> keys;
  for (auto it = r.value.begin(); it != r.value.end(); ++it) keys.push_back(it.key());
  // Comparing the lists also pins the order in which the keys come out, not just their presence.
  EXPECT_EQ(keys, (std::vector<std::string>{"outputPath", "width", "height", "originalSize", "compressedSize", "format",
                                            "compressionRatio"}));
  std::string out = r.value["outputPath"];
  // The six characters vary from call to call, so only their kind and number are checked.
  EXPECT_TRUE(std::regex_match(fs::path(out).filename().string(), std::regex("nolka-compressed-[A-Za-z0-9]{6}\\.jpg")));
  EXPECT_EQ(fs::path(out).parent_path(), temp.path());
  EXPECT_EQ(r.value["format"], "jpeg");
  EXPECT_EQ(r.value["originalSize"], fs::file_size(path));
  EXPECT_EQ(r.value["compressedSize"], fs::file_size(out));
  // New size over old size: a file shrunk to a quarter gives 0.25.
  EXPECT_DOUBLE_EQ(r.value["compressionRatio"].get<double>(), double(fs::file_size(out)) / double(fs::file_size(path)));
  // Stored upright, so no orientation (nor any other metadata) is carried over.
  Bytes written = read_file(out);
  // The input carried orientation 6 and its pixels were turned before writing. A tag left in the
  // file would make viewers turn it a second time.
  EXPECT_EQ(media::read_exif_orientation(written), std::nullopt);
  media::Image im = load(written);
  // vips_image_get_typeof returns 0 when the image has no field of that name.
  EXPECT_FALSE(vips_image_get_typeof(im.get(), "exif-data"));
  EXPECT_FALSE(vips_image_get_typeof(im.get(), "icc-profile-data"));
}

TEST_F(MediaImageCommand, FormatChoice) {
  auto path = put("in.png", png(pattern(64, 32, 4)));
  // Only the exact, lower-case "png" selects PNG. Any other text here, the empty string and null
  // fall back to JPEG without an error, so "webp" is answered with a .jpg.
  struct Case {
    // Held as Json so that a case can pass null as well as text.
    Json format;
    const char* want;
    const char* ext;
    int bands;
  } cases[] = {
      {"png", "png", ".png", 4}, {"PNG", "jpeg", ".jpg", 3},   {"webp", "jpeg", ".jpg", 3},
      {"", "jpeg", ".jpg", 3},   {nullptr, "jpeg", ".jpg", 3}, {"jpg", "jpeg", ".jpg", 3},
  };
  for (const auto& c : cases) {
    auto r = compress({{"inputPath", path.string()}, {"format", c.format}});
    ASSERT_TRUE(r.ok) << r.error();
    EXPECT_EQ(r.value["format"], c.want) << c.format;
    std::string out = r.value["outputPath"];
    EXPECT_EQ(fs::path(out).extension(), c.ext);
    media::Image im = load_file(out);
    EXPECT_EQ(im.bands(), c.bands) << c.format;  // JPEG drops alpha, PNG keeps it
  }
}

TEST_F(MediaImageCommand, QualityIsHeldToOneToHundred) {
  auto path = put("in.jpg", jpeg(pattern(200, 100)));
  // Returns the whole output file, so two qualities count as equal only if the encoder wrote the
  // same bytes.
  auto bytes_for = [&](int q) {
    auto r = compress({{"inputPath", path.string()}, {"quality", q}});
    EXPECT_TRUE(r.ok) << r.error();
    return read_file(r.value["outputPath"].get<std::string>());
  };
  // Values from 0 to 255 are accepted as arguments and then held to the range, so 0 acts as 1 and
  // 255 as 100.
  EXPECT_EQ(bytes_for(0), bytes_for(1));
  EXPECT_EQ(bytes_for(255), bytes_for(100));
  // Without this the two checks above would also pass if the quality were ignored altogether.
  EXPECT_NE(bytes_for(1), bytes_for(100));
  EXPECT_GT(bytes_for(95).size(), bytes_for(10).size());

  // 256 is refused while the arguments are read, before any holding to the range could apply.
  auto bad = compress({{"inputPath", path.string()}, {"quality", 256}});
  EXPECT_FALSE(bad.ok);
  // rfind with position 0 looks only at the start of the text, so this checks a prefix and leaves
  // the rest of the message open.
  EXPECT_EQ(bad.error().rfind("invalid args `quality` for command `media_compress_image`", 0), 0u) << bad.error();
}

TEST_F(MediaImageCommand, LayoutsAndDepths) {
  // Grey stays grey in JPEG; PNG keeps layout and 16-bit samples exactly.
  auto grey = put("grey.png", png(pattern(40, 20, 1)));
  auto r = compress({{"inputPath", grey.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  // One band: the grey input is not widened to RGB on the way to JPEG.
  EXPECT_EQ(load_file(r.value["outputPath"].get<std::string>()).bands(), 1);

  auto deep = put("deep.png", png(pattern(40, 20, 3, VIPS_FORMAT_USHORT)));
  r = compress({{"inputPath", deep.string()}, {"format", "png"}});
  ASSERT_TRUE(r.ok) << r.error();
  media::Image out = load_file(r.value["outputPath"].get<std::string>());
  EXPECT_EQ(out.bands(), 3);
  EXPECT_EQ(out.sample_bytes(), 2);
  // The added 1 proves that all 16 bits survive. 5 * 257 + 1 is 1286, while a detour through 8
  // bits could only bring back a multiple of 257 such as 1285.
  EXPECT_EQ(pixel(out, 5, 3), (std::vector<double>{5 * 257 + 1, 3 * 257 + 1, 7 * 257 + 1}));

  // CMYK JPEGs come out as RGB.
  VipsImage* cmyk = nullptr;
  // Converts the pattern to four ink bands, which the JPEG writer stores as CMYK.
  vips_colourspace(pattern(16, 16).get(), &cmyk, VIPS_INTERPRETATION_CMYK, nullptr);
  media::Image cmyk_image(cmyk);
  auto cmyk_path = put("cmyk.jpg", jpeg(cmyk_image));
  r = compress({{"inputPath", cmyk_path.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(load_file(r.value["outputPath"].get<std::string>()).bands(), 3);

  // Grey with alpha at 16 bits, written twice: PNG has to keep both bands and the depth, while
  // JPEG must drop the alpha and reduce the samples to 8 bits, still as grey.
  auto grey_alpha16 = put("ga.png", png(pattern(10, 10, 2, VIPS_FORMAT_USHORT)));
  r = compress({{"inputPath", grey_alpha16.string()}, {"format", "png"}});
  ASSERT_TRUE(r.ok) << r.error();
  out = load_file(r.value["outputPath"].get<std::string>());
  EXPECT_EQ(out.bands(), 2);
  EXPECT_EQ(out.sample_bytes(), 2);
  r = compress({{"inputPath", grey_alpha16.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  out = load_file(r.value["outputPath"].get<std::string>());
  EXPECT_EQ(out.bands(), 1);
  EXPECT_EQ(out.sample_bytes(), 1);
}

TEST_F(MediaImageCommand, DecodesByContentInEveryFormat) {
  media::Image im = pattern(30, 20);
  // Our BMP reader: 24-bit bottom-up, with row padding (30 * 3 = 90 → 92).
  Bytes bmp_bytes{'B', 'M'};
  // The 40-byte info header is built apart and then appended after the 14-byte file header.
  Bytes dib;
  put32(dib, 40);
  put32(dib, 30);
  // A positive height means that rows are stored from the bottom up, which is why the pixel loop
  // below counts from 19 down to 0.
  put32(dib, 20);
  put16(dib, 1);
  put16(dib, 24);
  // Compression 0 is plain pixels, and for those the image size that follows may be 0 as well.
  put32(dib, 0);
  put32(dib, 0);
  put32(dib, 2835);
  put32(dib, 2835);
  put32(dib, 0);
  put32(dib, 0);
  // The full file size: 14 + 40 bytes of headers and 20 rows of 92 bytes, 1894 in all.
  put32(bmp_bytes, 14 + 40 + 92 * 20);
  put32(bmp_bytes, 0);
  // Where the pixels begin: right after both headers, 14 + 40.
  put32(bmp_bytes, 54);
  bmp_bytes.insert(bmp_bytes.end(), dib.begin(), dib.end());
  // BMP stores blue, green, red. Writing 7, row, x therefore gives the same colours as pattern():
  // x in red, y in green and 7 in blue.
  for (int row = 19; row >= 0; --row) {
    for (int x = 0; x < 30; ++x) {
      bmp_bytes.push_back(7);
      bmp_bytes.push_back(static_cast<std::uint8_t>(row));
      bmp_bytes.push_back(static_cast<std::uint8_t>(x));
    }
    // Two zero bytes bring the 90 bytes of a row to 92, as rows must end on a multiple of four.
    bmp_bytes.push_back(0);
    bmp_bytes.push_back(0);
  }
  // One name has the wrong extension and one has none, so a decoder chosen by file name would fail
  // here.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"png-named.jpg", png(im)}, {"a.gif", gif(im)},   {"a.webp", webp(im)},
      {"a.tif", tiff(im)},        {"a.bmp", bmp_bytes}, {"noext", jpeg(im)},
  };
  for (const auto& c : cases) {
    auto r = compress({{"inputPath", put(c.name, c.bytes).string()}, {"format", "png"}});
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error();
    EXPECT_EQ(r.value["width"], 30) << c.name;
    EXPECT_EQ(r.value["height"], 20) << c.name;
    // GIF goes through a palette and JPEG is lossy, so exact samples are expected only from the
    // other formats.
    if (std::string(c.name) != "a.gif" && std::string(c.name) != "noext") {
      auto px = pixel(load_file(r.value["outputPath"].get<std::string>()), 12, 9);
      EXPECT_EQ(px[0], 12) << c.name;
      EXPECT_EQ(px[1], 9) << c.name;
    }
  }
}

TEST_F(MediaImageCommand, FailuresLeaveNothingBehind) {
  Bytes whole = jpeg(pattern(300, 200));
  // The cut file has a valid start and only half of its data: it must be refused as a whole, not
  // decoded as far as it goes. The SVG is refused too, whatever its .png name says.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* prefix;
  } cases[] = {
      {"empty.jpg", {}, "Failed to decode image: "},
      {"text.jpg", Bytes{'h', 'e', 'l', 'l', 'o'}, "Failed to decode image: "},
      {"cut.jpg", Bytes(whole.begin(), whole.begin() + whole.size() / 2), "Failed to decode image: "},
      {"svg.png", Bytes{'<', 's', 'v', 'g', '>', '<', '/', 's', 'v', 'g', '>'}, "Failed to decode image: "},
  };
  for (const auto& c : cases) {
    auto r = compress({{"inputPath", put(c.name, c.bytes).string()}});
    ASSERT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error().rfind(c.prefix, 0), 0u) << c.name << ": " << r.error();
  }
  auto missing = compress({{"inputPath", (in_dir.path() / "nope.jpg").string()}});
  EXPECT_EQ(missing.error(), "Failed to read input file: No such file or directory (os error 2)");
  // Sent to the thumbnail command, so both commands are shown to report read errors in the same
  // form.
  auto dir = thumb({{"inputPath", in_dir.path().string()}});
  EXPECT_EQ(dir.error(), "Failed to read input file: Is a directory (os error 21)");
  // Float images cannot be PNG.
  VipsImage* f = nullptr;
  // PNG has no floating-point samples, so the encoder fails after decoding has worked. That covers
  // a failure at the last step, when an output file may already exist.
  vips_cast(pattern(8, 8).get(), &f, VIPS_FORMAT_FLOAT, nullptr);
  media::Image fl(f);
  auto tif = put("float.tif", tiff(fl));
  auto r = compress({{"inputPath", tif.string()}, {"format", "png"}});
  EXPECT_EQ(r.error().rfind("Failed to encode PNG: ", 0), 0u) << r.error();
  EXPECT_TRUE(compress({{"inputPath", tif.string()}}).ok);  // but JPEG reduces it to 8 bits
  std::size_t kept = files_in(temp.path()).size();
  // The one file left is from the JPEG call that succeeded just above; every failed call must have
  // removed its own or never made one.
  EXPECT_EQ(kept, 1u);
}

TEST_F(MediaImageCommand, MissingTemporaryFolder) {
  // The application's temporary folder does not exist. The command must report that and not create
  // the folder.
  TestApp broken{in_dir.path(), in_dir.path() / "missing-folder"};
  auto path = put("in.jpg", jpeg(pattern(20, 20)));
  auto r = test::call(broken, "media_compress_image", Json{{"inputPath", path.string()}});
  EXPECT_EQ(r.error(), "Failed to create temp file: No such file or directory (os error 2)");
}

TEST_F(MediaImageCommand, ConcurrentCallsGetTheirOwnFiles) {
  auto path = put("in.jpg", jpeg(pattern(800, 600)));
  // Four compressions and two thumbnails of the same input run at once and write to the same
  // folder, so each needs a file name of its own.
  std::vector<std::future<test::Outcome>> calls;
  for (int i = 0; i < 4; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return compress({{"inputPath", path.string()}}); }));
  calls.push_back(std::async(std::launch::async, [&] { return thumb({{"inputPath", path.string()}}); }));
  calls.push_back(std::async(std::launch::async, [&] { return thumb({{"inputPath", path.string()}}); }));
  std::set<std::string> outputs;
  for (auto& c : calls) {
    auto r = c.get();
    ASSERT_TRUE(r.ok) << r.error();
    // The two commands name their result differently: compression answers with `outputPath`, the
    // thumbnail with `path`.
    outputs.insert(r.value.contains("outputPath") ? r.value["outputPath"] : r.value["path"]);
  }
  EXPECT_EQ(outputs.size(), 6u);
}

// ---- media_extract_thumbnail (images) ----------------------------------------

TEST_F(MediaImageCommand, ThumbnailSizes) {
  struct Case {
    const char* name;
    Bytes bytes;
    // Null stands for no choice and gives the same 320 as the explicit value.
    Json max_width;
    // The limit holds the upright width only; the height follows and may exceed it. Orientation 6
    // turns 4000x3000 into 3000x4000, and 4000 * 320 / 3000 = 426.67 gives 427. For 640x5 the
    // height of 2.5 rounds up to 3, and the panorama's 0.032 is raised to 1. Narrower images keep
    // their size.
    std::uint32_t w, h;
  } cases[] = {
      {"4000x3000 orientation 6", jpeg(pattern(4000, 3000), 6), nullptr, 320, 427},
      {"640x5", png(pattern(640, 5)), 320, 320, 3},
      {"100x80 not enlarged", png(pattern(100, 80)), 320, 100, 80},
      {"exactly 320", png(pattern(320, 77)), nullptr, 320, 77},
      {"panorama keeps one row", png(pattern(10000, 1)), nullptr, 320, 1},
      {"png under .bin", png(pattern(64, 64)), 32, 32, 32},
  };
  for (const auto& c : cases) {
    auto path = put(std::string(c.name) == "png under .bin" ? "picture.bin" : "in.img", c.bytes);
    auto r = thumb({{"inputPath", path.string()}, {"maxWidth", c.max_width}});
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error();
    // The path is copied from the answer because it varies. The comparison then still proves that
    // there are exactly three fields and that width and height are right.
    EXPECT_EQ(r.value, (Json{{"path", r.value["path"]}, {"width", c.w}, {"height", c.h}})) << c.name;
    std::string out = r.value["path"];
    EXPECT_TRUE(
        std::regex_match(fs::path(out).filename().string(), std::regex("nolka-thumbnail-[A-Za-z0-9]{6}\\.jpg")));
    media::Image im = load_file(out);
    EXPECT_EQ(im.width(), c.w) << c.name;
    EXPECT_EQ(im.height(), c.h) << c.name;
  }
}

// Vertical stripes of period 10 pixels: above the Nyquist limit of a 1/8
// reduction, so a Lanczos3 pass over every stored pixel all but removes
// them, while block averages (JPEG shrink-on-load, box pre-shrink) leave a
// strong beat pattern.
Bytes stripes_jpeg(int w, int h) {
  std::vector<std::uint8_t> data(static_cast<std::size_t>(w) * h * 3);
  // The samples swing between 28 and 228, inside the range of a byte, so nothing is clipped and
  // the stripes stay a clean sine. The value depends on x alone and is the same in all three
  // bands.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int b = 0; b < 3; ++b)
        data[(static_cast<std::size_t>(y) * w + x) * 3 + b] =
            static_cast<std::uint8_t>(std::lround(128 + 100 * std::sin(2 * M_PI * x / 10.0)));
  // The pixels are copied, so the image does not depend on `data` staying alive.
  VipsImage* raw = vips_image_new_from_memory_copy(data.data(), data.size(), w, h, 3, VIPS_FORMAT_UCHAR);
  VipsImage* rgb = nullptr;
  vips_copy(raw, &rgb, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  // The copy holds its own reference to `raw`, so this gives up only the one held here.
  g_object_unref(raw);
  media::Image im(rgb);
  // Orientation 0 and quality 95: the loss of the source JPEG stays small next to the differences
  // the test looks for.
  return jpeg(im, 0, 95);
}

// Largest per-sample difference between two images of the same size.
double max_difference(const media::Image& a, const media::Image& b) {
  // Subtracting 8-bit images yields a wider signed format, so negative differences do not wrap
  // round before the absolute value is taken.
  VipsImage *diff = nullptr, *absd = nullptr;
  vips_subtract(a.get(), b.get(), &diff, nullptr);
  vips_abs(diff, &absd, nullptr);
  double m = 0;
  vips_max(absd, &m, nullptr);
  g_object_unref(diff);
  g_object_unref(absd);
  return m;
}

TEST_F(MediaImageCommand, ShrinkOnLoadKeepsARealFinalLanczos3Pass) {
  // 2560x64 reduced by 8 gives 320x8, so the scale is exact and no rounding of sizes disturbs the
  // comparison.
  Bytes src = stripes_jpeg(2560, 64);
  auto path = put("stripes.jpg", src);
  // The reference: the whole stored image, Lanczos3 straight to the target.
  media::Image full = load(src);
  VipsImage* ref_raw = nullptr;
  // A gap of 0.0 turns off the quick box shrink that vips_resize may otherwise do first, so the
  // kernel sees every stored pixel.
  ASSERT_EQ(vips_resize(full.get(), &ref_raw, 0.125, "kernel", VIPS_KERNEL_LANCZOS3, "gap", 0.0, nullptr), 0);
  media::Image ref(ref_raw);
  ASSERT_EQ(ref.width(), 320u);
  ASSERT_EQ(ref.height(), 8u);

  // PNG output adds no loss of its own, which leaves the way the image was reduced as the main
  // source of any difference.
  auto r = compress({{"inputPath", path.string()}, {"maxWidthOrHeight", 320}, {"format", "png"}});
  ASSERT_TRUE(r.ok) << r.error();
  media::Image out = load_file(r.value["outputPath"].get<std::string>());
  ASSERT_EQ(out.width(), 320u);
  // Allows for small rounding differences only; the beat pattern of a block average would go well
  // past it.
  EXPECT_LE(max_difference(out, ref), 2.0);

  auto t = thumb({{"inputPath", path.string()}});  // 320 wide, JPEG quality 75
  ASSERT_TRUE(t.ok) << t.error();
  media::Image preview = load_file(t.value["path"].get<std::string>());
  // Must hold before the comparison, which needs two images of the same size.
  ASSERT_EQ(preview.width(), 320u);
  // Wider than the 2.0 above because the preview has also been through JPEG at quality 75.
  EXPECT_LE(max_difference(preview, ref), 8.0);
}

TEST_F(MediaImageCommand, ThumbnailLayoutsAndErrors) {
  auto alpha = put("a.png", png(pattern(50, 50, 4)));
  auto r = thumb({{"inputPath", alpha.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  // JPEG has no alpha, so the four bands of the PNG come out as three.
  EXPECT_EQ(load_file(r.value["path"].get<std::string>()).bands(), 3);
  auto grey = put("g.png", png(pattern(50, 50, 1, VIPS_FORMAT_USHORT)));
  r = thumb({{"inputPath", grey.string()}});
  ASSERT_TRUE(r.ok) << r.error();
  EXPECT_EQ(load_file(r.value["path"].get<std::string>()).bands(), 1);

  // Counted after the two thumbnails that succeeded, so the check at the end sees only what the
  // failing calls add.
  std::size_t before = files_in(temp.path()).size();
  // Well-formed MP4 boxes under a name that says nothing: the content is recognised as no image,
  // and the error says so.
  auto video_bin = put("clip.bin", Bytes(cat({ftyp(), box("moov", mvhd(1000, 1000))})));
  EXPECT_EQ(thumb({{"inputPath", video_bin.string()}}).error(),
            "Failed to decode image: the content is not a supported image format");
  // Unlike the limit of the compression command, where 0 gives a 1x1 image, a width of 0 is
  // refused here.
  EXPECT_EQ(thumb({{"inputPath", alpha.string()}, {"maxWidth", 0}}).error(),
            "Invalid maxWidth: the preview must be at least 1 pixel wide");
  EXPECT_EQ(files_in(temp.path()).size(), before);
}

}  // namespace
}  // namespace belvaren
