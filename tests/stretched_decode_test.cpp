// Decoding straight to the drawing size against the full decode stretched:
// the same sums, pixel for pixel, for every format but JPEG, which scales in
// the codec and must stay within a level of the full decode.

#include "core/stretched_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "icon/conversion.h"
#include "core/files.h"
#include "core/picture/decoders.h"
#include "core/picture/picture_formats.h"
#include "core/surface.h"
#include "decoder_test_support.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;
using decoder_tests::PieceSource;

Bytes stretchFixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/stretch/" + name).valueOr({});
}

// The full decode, stretched to `size` by the reducer over its rows.
AreaReducer fullDecodeStretched(const Picture& picture, PictureSize size) {
  AreaReducer reducer(picture.width, picture.height, size.width, size.height);
  for (int y = 0; y < picture.height; ++y)
    reducer.addRow(y, picture.pixels.data() + static_cast<std::size_t>(y) * picture.width);
  return reducer;
}

::testing::AssertionResult sameSums(const AreaReducer& actual, const AreaReducer& expected) {
  if (actual.windowWidth() != expected.windowWidth() ||
      actual.windowHeight() != expected.windowHeight() || actual.total() != expected.total())
    return ::testing::AssertionFailure() << "different shapes";
  for (int y = 0; y < expected.windowHeight(); ++y)
    for (int x = 0; x < expected.windowWidth(); ++x) {
      const AreaSums &a = actual.sumsAt(x, y), &e = expected.sumsAt(x, y);
      if (a.red != e.red || a.green != e.green || a.blue != e.blue || a.alpha != e.alpha)
        return ::testing::AssertionFailure() << "sums differ at (" << x << ", " << y << ")";
    }
  return ::testing::AssertionSuccess();
}

// Sizes the 64x48 pictures divide into evenly, sizes nothing divides, a
// squeeze to one row, and enlargements.
const std::vector<PictureSize> drawingSizes = {{16, 16}, {32, 24}, {16, 12}, {32, 32},
                                               {7, 5},   {64, 1},  {120, 120}, {118, 97}};

TEST(StretchedDecode, GivesTheSumsOfTheFullDecodeStretched) {
  const char* const kinds[] = {"rgb_%.png",     "rgba_%.png",       "interlaced_%.png",
                               "rgb_%.bmp",     "rle8_%.bmp",       "rgb_%.pcx",
                               "palette_%.pcx", "offset_%.gif",     "interlaced_%.gif",
                               "alpha_%.ico"};
  for (const char* kind : kinds) {
    for (const char* size : {"64x48", "61x43"}) {
      std::string name = kind;
      name.replace(name.find('%'), 1, size);
      SCOPED_TRACE(name);
      const Bytes bytes = stretchFixture(name);
      const PictureResult full = decodePicture(bytes);
      ASSERT_TRUE(full);
      // Every size at once, from one decode.
      const StretchedResult stretched = decodeStretched(bytes, drawingSizes);
      ASSERT_TRUE(stretched);
      EXPECT_EQ(stretched->full.width, full->width);
      EXPECT_EQ(stretched->full.height, full->height);
      ASSERT_EQ(stretched->drawings.size(), drawingSizes.size());
      for (std::size_t i = 0; i < drawingSizes.size(); ++i)
        EXPECT_TRUE(sameSums(stretched->drawings[i], fullDecodeStretched(*full, drawingSizes[i])))
            << drawingSizes[i].width << "x" << drawingSizes[i].height;
    }
  }
}

StretchOptions gathered(bool alongside, bool oneDecode) {
  StretchOptions options(PngAlpha::kept);
  options.gatherAlongside = alongside;
  options.oneDecode = oneDecode;
  return options;
}

// Gathered on a thread beside the decoder's, in any number of rows and
// passes, the same sums as on the decoder's own.
TEST(StretchedDecode, GatheredAlongsideTheDecoderTheSameSums) {
  for (const char* name : {"rgba_61x43.png", "interlaced_61x43.png", "interlaced_64x48.gif",
                           "photo_480x320.jpg", "rle8_64x48.bmp"})
    for (const bool oneDecode : {false, true}) {
      SCOPED_TRACE(std::string(name) + (oneDecode ? ", one decode" : ""));
      const Bytes bytes = stretchFixture(name);
      const StretchPlan plan = wholeAt(drawingSizes);
      const auto here = decodeStretched(bytes, plan, {}, gathered(false, oneDecode));
      const auto alongside = decodeStretched(bytes, plan, {}, gathered(true, oneDecode));
      ASSERT_TRUE(here && alongside);
      ASSERT_EQ(alongside->drawings.size(), drawingSizes.size());
      for (std::size_t i = 0; i < drawingSizes.size(); ++i)
        EXPECT_TRUE(sameSums(alongside->drawings[i], here->drawings[i])) << i;
    }
  // A file that fails part-way ends its thread all the same.
  const Bytes jpeg = stretchFixture("photo_480x320.jpg");
  EXPECT_FALSE(decodeStretched(firstBytes(jpeg, static_cast<long long>(jpeg.size() / 2)),
                               wholeAt(drawingSizes), {}, gathered(true, false)));
}

// In one decode every drawing comes from the scale the largest wants: for
// a JPEG not the sums each would have alone.
TEST(StretchedDecode, OneDecodeServesEveryDrawingAtTheLargestsScale) {
  const Bytes jpeg = stretchFixture("photo_480x320.jpg");
  const std::vector<PictureSize> sizes = {{16, 16}, {60, 40}};
  StretchOptions one;
  one.oneDecode = true;
  const auto together = decodeStretched(jpeg, wholeAt(sizes), {}, one);
  const auto apart = decodeStretched(jpeg, wholeAt(sizes));
  const auto large = decodeStretched(jpeg, wholeAt({{16, 16}, {60, 40}, {60, 40}}), {}, one);
  ASSERT_TRUE(together && apart && large);
  // The 60x40 wants the full size (8 x 60 is over 480): both sizes from it.
  EXPECT_TRUE(sameSums(together->drawings[1], apart->drawings[1]));
  EXPECT_FALSE(sameSums(together->drawings[0], apart->drawings[0]));
  EXPECT_TRUE(sameSums(together->drawings[0], fullDecodeStretched(*decodePicture(jpeg), {16, 16})));
  EXPECT_TRUE(sameSums(large->drawings[0], together->drawings[0]));
}

TEST(StretchedDecode, JpegAtOrAboveItsOwnSizeIsTheFullDecode) {
  for (const char* name : {"photo_64x48.jpg", "photo_61x43.jpg"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = stretchFixture(name);
    const PictureResult full = decodePicture(bytes);
    ASSERT_TRUE(full);
    const std::vector<PictureSize> sizes = {{full->width, full->height}, {120, 120}, {61, 300}};
    const auto stretched = decodeStretched(bytes, sizes);
    ASSERT_TRUE(stretched);
    for (std::size_t i = 0; i < sizes.size(); ++i)
      EXPECT_TRUE(sameSums(stretched->drawings[i], fullDecodeStretched(*full, sizes[i])));
  }
}

// Records the size the decoder delivers for a wanted one.
class SizeProbe : public RowSink {
 public:
  explicit SizeProbe(PictureSize wanted) : wanted_(wanted) {}
  PictureSize wantedSize(PictureSize full) override {
    full_ = full;
    return wanted_;
  }
  bool begin(const Delivery& rows) override {
    delivered_ = {rows.width, rows.height};
    return true;
  }
  void row(int, const std::uint32_t*) override { ++rows_; }
  void rowPart(int, int, int, const std::uint32_t*) override {}

  PictureSize full_, delivered_;
  int rows_ = 0;

 private:
  PictureSize wanted_;
};

TEST(StretchedDecode, JpegScalesToTheSmallestEighthsStillAsLargeAsWanted) {
  struct Case {
    const char* name;
    PictureSize wanted, delivered;
  };
  const Case cases[] = {
      {"photo_480x320.jpg", {32, 32}, {60, 40}},     // 1/8
      {"photo_480x320.jpg", {16, 41}, {120, 80}},    // 2/8: 1/8 is 40 rows
      {"photo_480x320.jpg", {120, 120}, {180, 120}}, // 3/8
      {"photo_480x320.jpg", {421, 10}, {480, 320}},  // 7/8 is 420 columns: full
      {"photo_480x320.jpg", {480, 320}, {480, 320}},
      {"progressive_480x320.jpg", {32, 32}, {60, 40}},
      // Stored 320x480 and turned upright: wanted and delivered are upright.
      {"turned_480x320.jpg", {32, 32}, {60, 40}},
      {"turned_480x320.jpg", {100, 41}, {120, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " wanted " + std::to_string(c.wanted.width) + "x" +
                 std::to_string(c.wanted.height));
    SizeProbe probe(c.wanted);
    const Bytes jpeg = stretchFixture(c.name);
    MemorySource source(jpeg);
    ASSERT_TRUE(decoders::decodeJpeg(source, {}, probe));
    EXPECT_EQ(probe.full_.width, 480);
    EXPECT_EQ(probe.full_.height, 320);
    EXPECT_EQ(probe.delivered_.width, c.delivered.width);
    EXPECT_EQ(probe.delivered_.height, c.delivered.height);
    EXPECT_EQ(probe.rows_, c.delivered.height);
  }
}

TEST(StretchedDecode, JpegScaledInTheCodecStaysWithinALevelOfTheFullDecode) {
  for (const char* name : {"photo_480x320.jpg", "progressive_480x320.jpg", "turned_480x320.jpg",
                           "photo_61x43.jpg", "photo_1200x800.jpg"}) {
    const Bytes bytes = stretchFixture(name);
    const PictureResult full = decodePicture(bytes);
    ASSERT_TRUE(full);
    // Down to 1/8 in the codec, the icon sizes, the preview box, squeezes,
    // and the large icon sizes, which ask the codec for less than 8 times.
    const std::vector<PictureSize> sizes = {{8, 8},    {16, 16},   {32, 32},  {118, 118},
                                            {120, 60}, {100, 20},  {128, 128}, {256, 256}};
    const auto stretched = decodeStretched(bytes, sizes);
    const auto again = decodeStretched(bytes, sizes);
    ASSERT_TRUE(stretched && again);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(sizes[i].width) + "x" +
                   std::to_string(sizes[i].height));
      EXPECT_TRUE(sameSums(stretched->drawings[i], again->drawings[i])) << "differs run to run";
      const std::vector<Colour> under(
          static_cast<std::size_t>(sizes[i].width) * static_cast<std::size_t>(sizes[i].height),
          rgb(255, 255, 255));
      const std::vector<Colour> scaled = stretched->drawings[i].finish(under);
      const std::vector<Colour> exact = fullDecodeStretched(*full, sizes[i]).finish(under);
      ASSERT_EQ(scaled.size(), exact.size());
      double total = 0;
      int worst = 0;
      for (std::size_t p = 0; p < exact.size(); ++p)
        for (int shift : {0, 8, 16}) {
          const int d = std::abs(static_cast<int>((scaled[p] >> shift) & 0xFF) -
                                 static_cast<int>((exact[p] >> shift) & 0xFF));
          total += d;
          worst = std::max(worst, d);
        }
      EXPECT_LE(total / (3.0 * static_cast<double>(exact.size())), 0.5);
      EXPECT_LE(worst, 4);
    }
  }
}

TEST(StretchedDecode, DamagedFilesGiveNoneThoughRowsCameFirst) {
  for (const char* name : {"rgb_64x48.png", "interlaced_64x48.png", "rgb_64x48.bmp",
                           "rle8_64x48.bmp", "rgb_64x48.pcx", "offset_64x48.gif",
                           "interlaced_64x48.gif", "alpha_64x48.ico", "photo_480x320.jpg"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = stretchFixture(name);
    const Bytes cut = firstBytes(bytes, static_cast<long long>(bytes.size() * 3 / 4));
    EXPECT_FALSE(decodePicture(cut));
    EXPECT_FALSE(decodeStretched(cut, {{16, 16}}));
  }
  EXPECT_FALSE(decodeStretched(Bytes{}, {{16, 16}}));
}

TEST(StretchedDecode, FilesInPiecesOfAnySizeAreTheFilesWhole) {
  for (const std::string name :
       {"stretch/rgba_61x43.png", "stretch/interlaced_64x48.png", "stretch/rgb_64x48.png",
        "stretch/rgb_61x43.bmp", "stretch/rle8_61x43.bmp", "bmp/six_4.bmp", "bmp/six_565.bmp",
        "bmp/six_v5_32.bmp", "stretch/photo_61x43.jpg", "stretch/offset_61x43.gif",
        "stretch/alpha_61x43.ico", "stretch/rgb_61x43.pcx"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = readFile(std::string(MORVANE_TEST_DATA) + "/" + name).valueOr({});
    const PictureResult whole = decodePicture(bytes);
    ASSERT_TRUE(whole);
    for (std::size_t piece : {1u, 7u, 100u, 4096u}) {
      PictureSink sink({});
      PieceSource source(bytes, piece);
      ASSERT_TRUE(decodePictureRows(source, {}, sink)) << piece;
      EXPECT_EQ(sink.picture.pixels, whole->pixels) << piece;
    }
    // Cut short anywhere, even by the last byte (but for a GIF's trailer,
    // which is not needed): cut short.
    const bool gif = name.ends_with(".gif");
    for (std::size_t cut : {bytes.size() - (gif ? 2 : 1), bytes.size() / 2, std::size_t{20}}) {
      PictureSink sink({});
      PieceSource source(ByteView(bytes).first(cut), 7);
      const DecodeStatus decoded = decodePictureRows(source, {}, sink);
      ASSERT_FALSE(decoded) << cut;
      EXPECT_EQ(decoded.error().kind, PictureError::Kind::truncated) << cut;
    }
  }
}

TEST(StretchedDecode, FilesDecodeAsTheirBytesDo) {
  const std::vector<PictureSize> sizes = {{16, 16}, {32, 32}};
  const fs::path folder = fs::path(::testing::TempDir()) / "morvane-stretched-files";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Every format, the JPEGs larger than libjpeg's input buffer; a
  // 256-colour PCX with its palette read from the end first.
  for (const char* name : {"rgba_61x43.png", "interlaced_61x43.png", "rle8_61x43.bmp",
                           "rgb_64x48.bmp", "photo_480x320.jpg", "progressive_480x320.jpg",
                           "turned_480x320.jpg", "photo_61x43.jpg", "offset_61x43.gif",
                           "interlaced_64x48.gif", "alpha_61x43.ico", "palette_61x43.pcx",
                           "rgb_64x48.pcx"}) {
    const Bytes bytes = stretchFixture(name);
    // Whole, and cut short: by the last byte (a JPEG's end marker, the GIF
    // trailer, which is not needed), by a quarter, to a few bytes.
    for (std::size_t size : {bytes.size(), bytes.size() - 1, bytes.size() * 3 / 4, std::size_t{7}}) {
      SCOPED_TRACE(std::string(name) + " of " + std::to_string(size) + " bytes");
      const Bytes cut = firstBytes(bytes, static_cast<long long>(size));
      const std::string file = (folder / name).string();
      ASSERT_TRUE(writeFile(file, cut));
      const auto fromFile = decodeStretchedFile(file, sizes);
      const auto fromBytes = decodeStretched(cut, sizes);
      if (size == bytes.size()) {
        ASSERT_TRUE(fromBytes);
      }
      ASSERT_EQ(fromFile.ok(), fromBytes.ok());
      if (!fromFile) {
        EXPECT_EQ(fromFile.error().kind, fromBytes.error().kind);
        EXPECT_EQ(fromFile.error().format, fromBytes.error().format);
      }
      for (std::size_t i = 0; fromFile && i < sizes.size(); ++i)
        EXPECT_TRUE(sameSums(fromFile->drawings[i], fromBytes->drawings[i]));
    }
  }
  // What cannot be read, and what can be read but not decoded.
  const std::string empty = (folder / "empty.gif").string();
  const std::string notGif = (folder / "not.gif").string();
  const std::string notJpeg = (folder / "not.jpg").string();
  ASSERT_TRUE(writeFile(empty, {}));
  ASSERT_TRUE(writeFile(notGif, {'G', 'I', 'F', '8', '9', 'a', 'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F'}));
  ASSERT_TRUE(writeFile(notJpeg, {0xFF, 0xD8, 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}));
  using Kind = PictureError::Kind;
  struct Case {
    std::string name;
    Kind kind;
    std::string_view format;
  };
  const Case cases[] = {
      {"", Kind::unreadable, ""},
      {std::string(MORVANE_TEST_DATA) + "/stretch/missing.png", Kind::unreadable, ""},
      {std::string(MORVANE_TEST_DATA) + "/stretch", Kind::unreadable, ""},
      {empty, Kind::truncated, ""},
      {std::string(MORVANE_TEST_DATA) + "/stretch/make_stretch_fixtures.sh", Kind::unsupported, ""},
      // Its screen would be 28526x8308 ("no" by "t ").
      {notGif, Kind::overLimits, "GIF"},
      {notJpeg, Kind::truncated, "JPEG"}};
  for (const Case& c : cases) {
    const auto decoded = decodeStretchedFile(c.name, sizes);
    ASSERT_FALSE(decoded) << c.name;
    EXPECT_EQ(decoded.error().kind, c.kind) << c.name;
    EXPECT_EQ(decoded.error().format, c.format) << c.name;
  }
  fs::remove_all(folder);
}

// A canvas with something on it, for transparent pixels to show.
Surface paintedCanvas(int width, int height) {
  Surface canvas(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) canvas.setPixel(x, y, rgb(3 * x, 5 * y, 90));
  return canvas;
}

TEST(StretchedDecode, DrawsAsDrawPictureDoesWhereverItLands) {
  const Bytes gif = stretchFixture("offset_61x43.gif");
  const PictureResult full = decodePicture(gif);
  ASSERT_TRUE(full);
  struct Case {
    int left, top, width, height;
  };
  // Inside, hanging over every edge, and enlarged past the canvas.
  const Case cases[] = {{2, 3, 20, 17}, {-9, -4, 30, 30}, {25, 20, 30, 30}, {-30, -20, 90, 80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    Surface expected = paintedCanvas(40, 36);
    expected.drawPicture(*full, c.left, c.top, c.width, c.height);
    // Gathering only the window that shows, as a caller that knows where
    // it draws does.
    const auto stretched = decodeStretched(gif, [&](PictureSize) {
      return std::vector<StretchTarget>{{c.width, c.height, -c.left, -c.top, 40, 36, {}}};
    });
    ASSERT_TRUE(stretched);
    Surface actual = paintedCanvas(40, 36);
    actual.drawGathered(stretched->drawings.front(), c.left, c.top);
    EXPECT_EQ(actual.pixels(), expected.pixels());
  }
}

TEST(StretchedDecode, BackgroundPicturesArePlacedAsTheFullDecodeDrawn) {
  const Bytes ico = stretchFixture("alpha_61x43.ico");
  const PictureResult full = decodePicture(ico);
  ASSERT_TRUE(full);
  struct Case {
    BackgroundPlacement placement;
    int width, height;  // the canvas
    Rect drawn;         // where the full picture lands
  };
  const Case cases[] = {
      // Shrunk by width (43 * 30 / 61 = 21.1 rows), then by height.
      {BackgroundPlacement::CentredShrunk, 30, 40, {0, 9, 30, 21}},
      {BackgroundPlacement::CentredShrunk, 50, 20, {11, 0, 28, 20}},
      // Never enlarged: centred at its own size.
      {BackgroundPlacement::CentredShrunk, 70, 50, {4, 3, 61, 43}},
      {BackgroundPlacement::TopLeft, 30, 20, {0, 0, 61, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Surface expected(c.width, c.height);
    expected.setBackgroundColour(rgb(10, 200, 30));
    expected.drawPicture(*full, c.drawn.left, c.drawn.top, c.drawn.width, c.drawn.height);
    Surface actual(c.width, c.height);
    actual.setBackgroundPlacement(c.placement);
    actual.setBackgroundColour(rgb(10, 200, 30));
    actual.setBackgroundPicture(ico);
    EXPECT_EQ(actual.pixels(), expected.pixels());
    EXPECT_EQ(actual.backgroundPicture(), ico);
  }
}

TEST(StretchedDecode, TheTwoSizesOfOnePictureComeFromOneDecodeAsFromTwo) {
  const Bytes png = stretchFixture("rgba_61x43.png");
  ProgramState once, twice;
  Surface once16 = paintedCanvas(16, 16), once32 = paintedCanvas(32, 32);
  Surface twice16 = paintedCanvas(16, 16), twice32 = paintedCanvas(32, 32);
  icon::convertBoth(once, png, png, once16, once32);
  const Bytes copy = png;  // other bytes, the same picture
  icon::convert16(twice, png, twice16);
  icon::convert32(twice, copy, twice32);
  EXPECT_EQ(once.icon16, twice.icon16);
  EXPECT_EQ(once.icon32, twice.icon32);
  // And both are the full decode drawn.
  Surface drawn16 = paintedCanvas(16, 16);
  drawn16.drawPicture(*decodePicture(png), 0, 0, 16, 16);
  EXPECT_EQ(once16.pixels(), drawn16.pixels());
}

// Drawings that want other scales, both ways and across each other, and
// under limits that leave the codec only 1/8.
TEST(StretchedDecode, EachDrawingOfAJpegIsTheOneItWouldBeAlone) {
  const Bytes jpeg = stretchFixture("photo_480x320.jpg");
  const std::vector<PictureSize> sizes = {{16, 16}, {32, 32}, {120, 10}, {8, 200}, {60, 40}};
  for (const DecodeLimits& limits : {DecodeLimits{}, DecodeLimits{480, 5000}}) {
    SCOPED_TRACE(limits.maxPixels);
    const StretchedResult together = decodeStretched(jpeg, sizes, limits);
    ASSERT_TRUE(together);
    ASSERT_EQ(together->drawings.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      const StretchedResult alone = decodeStretched(jpeg, {sizes[i]}, limits);
      ASSERT_TRUE(alone);
      EXPECT_TRUE(sameSums(together->drawings[i], alone->drawings.front()))
          << sizes[i].width << "x" << sizes[i].height;
    }
  }
}

// Every JPEG among the fixtures. In the two-size format one picture is
// decoded for both sizes, though for a JPEG the two may want other scales
// in the codec: each size must still be the image its own format gives.
std::vector<std::string> fixtureJpegs() {
  std::vector<std::string> jpegs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(MORVANE_TEST_DATA))
    if (entry.path().extension() == ".jpg") jpegs.push_back(entry.path().string());
  std::sort(jpegs.begin(), jpegs.end());
  return jpegs;
}

TEST(StretchedDecode, EachSizeOfAJpegIsTheImageItsOwnFormatGives) {
  const std::vector<std::string> jpegs = fixtureJpegs();
  ASSERT_GE(jpegs.size(), 10u);
  for (const std::string& name : jpegs) {
    SCOPED_TRACE(name);
    const Bytes jpeg = readFile(name).valueOr({});
    ProgramState both, single;
    Surface both16 = paintedCanvas(16, 16), both32 = paintedCanvas(32, 32);
    Surface single16 = paintedCanvas(16, 16), single32 = paintedCanvas(32, 32);
    icon::convertBoth(both, jpeg, jpeg, both16, both32);
    icon::convert16(single, jpeg, single16);
    icon::convert32(single, jpeg, single32);
    EXPECT_EQ(both.icon16, single.icon16);
    EXPECT_EQ(both.icon32, single.icon32);
  }
}

}  // namespace
}  // namespace morvane
