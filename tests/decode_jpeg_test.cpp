#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/files.h"
#include "core/picture/decoders.h"
#include "core/picture/exif_orientation.h"
#include "core/stretched_decode.h"
#include "flat_jpeg.h"

namespace morvane {
namespace {

constexpr std::uint32_t red = 0xFFFF0000, lime = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF,
                        black = 0xFF000000;

// Every fixture is 32x16 in four single-colour quadrants (make_fixtures.sh).
using Quadrants = std::array<std::uint32_t, 4>;  // top-left, top-right, bottom-left, bottom-right
const Quadrants stored = {red, lime, blue, white};

Bytes fixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/jpeg/" + name).valueOr({});
}

// JPEG is lossy: each channel may be off a little, most at quadrant edges.
bool near(std::uint32_t actual, std::uint32_t expected) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF)) > 40) return false;
  return true;
}

void expectQuadrants(const PictureResult& picture, int width, int height,
                     const Quadrants& expected) {
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, width);
  ASSERT_EQ(picture->height, height);
  ASSERT_EQ(picture->pixels.size(), std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t want = expected[(y * 2 / height) * 2 + x * 2 / width];
      ASSERT_TRUE(near(picture->at(x, y), want))
          << std::hex << picture->at(x, y) << " at " << std::dec << x << "," << y;
    }
}

TEST(DecodeJpeg, ColourGreyProgressiveAndCmyk) {
  expectQuadrants(decodePicture(fixture("colour.jpg")), 32, 16, stored);
  expectQuadrants(decodeWhole(decoders::decodeJpeg, fixture("progressive.jpg"), {}), 32, 16,
                  stored);
  // CMYK, stored inverted, made RGB by multiplying by the black.
  expectQuadrants(decodeWhole(decoders::decodeJpeg, fixture("cmyk.jpg"), {}), 32, 16, stored);

  const PictureResult grey = decodeWhole(decoders::decodeJpeg, fixture("grey.jpg"), {});
  expectQuadrants(grey, 32, 16, {black, white, 0xFF808080, 0xFF404040});
  for (std::uint32_t pixel : grey->pixels)
    ASSERT_TRUE((pixel & 0xFF) == (pixel >> 8 & 0xFF) && (pixel & 0xFF) == (pixel >> 16 & 0xFF))
        << std::hex << pixel;
}

// The same stored picture with each EXIF orientation, both byte orders;
// the expected results agree with ImageMagick's -auto-orient.
TEST(DecodeJpeg, ExifOrientationTurnsThePictureUpright) {
  struct Case {
    int orientation, width, height;
    Quadrants expected;
  };
  const Case cases[] = {
      {1, 32, 16, {red, lime, blue, white}},  // as stored
      {2, 32, 16, {lime, red, white, blue}},  // mirrored left to right
      {3, 32, 16, {white, blue, lime, red}},  // half turn
      {4, 32, 16, {blue, white, red, lime}},  // mirrored top to bottom
      {5, 16, 32, {red, blue, lime, white}},  // transposed
      {6, 16, 32, {blue, red, white, lime}},  // taken turned: turn clockwise
      {7, 16, 32, {white, lime, blue, red}},  // transverse
      {8, 16, 32, {lime, white, red, blue}},  // turn anticlockwise
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    expectQuadrants(
        decodeWhole(decoders::decodeJpeg,
                    fixture("orientation" + std::to_string(c.orientation) + ".jpg"), {}),
        c.width, c.height, c.expected);
  }
}

Bytes exif(std::initializer_list<std::uint8_t> tiff) {
  Bytes block(6 + tiff.size());
  const std::uint8_t signature[] = {'E', 'x', 'i', 'f', 0, 0};
  std::copy(std::begin(signature), std::end(signature), block.begin());
  std::copy(tiff.begin(), tiff.end(), block.begin() + 6);
  return block;
}

TEST(DecodeJpeg, ExifBlocksAreReadWithinTheirBounds) {
  // II, IFD at 8, two entries: another tag, then the orientation (SHORT 6).
  const Bytes good = exif({'I',  'I',  42, 0, 8, 0, 0, 0, 2, 0,        //
                           0x0F, 0x01, 2,  0, 1, 0, 0, 0, 0, 0, 0, 0,  //
                           0x12, 0x01, 3,  0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(exifOrientation(good.data(), good.size()), 6);
  // Every cut of the block: too short to be EXIF, or EXIF read as stored.
  for (std::size_t size = 0; size < good.size() - 4; ++size)
    EXPECT_EQ(exifOrientation(good.data(), size), size < 6 ? 0 : 1) << size;

  struct Case {
    const char* name;
    Bytes block;
    int expected;
  };
  const Case cases[] = {
      {"not EXIF", Bytes{'h', 't', 't', 'p', ':', '/', '/'}, 0},
      {"big-endian",
       exif({'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0}), 8},
      {"unknown byte order",
       exif({'I', 'M', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0}), 1},
      {"IFD past the end", exif({'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0xFF, 1, 0}), 1},
      {"entry count past the end",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0}),
       6},
      {"not a SHORT",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 4, 0, 1, 0, 0, 0, 6, 0, 0, 0}), 1},
      {"two values",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 2, 0, 0, 0, 6, 0, 6, 0}), 1},
      {"orientation 0",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 1},
      {"orientation 9",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, 9, 0, 0, 0}), 1},
      {"no orientation tag",
       exif({'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x0F, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0}), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exifOrientation(c.block.data(), c.block.size()), c.expected) << c.name;
}

// Over the limits a JPEG is decoded at the largest of 1/2, 1/4 and 1/8 that
// fits, and refused only when even 1/8 does not.
TEST(DecodeJpeg, OverTheLimitsIsDecodedScaledDown) {
  struct Case {
    const char* file;
    DecodeLimits limits;
    int width, height;  // 0: no picture
    Quadrants expected = stored;
  };
  const Case cases[] = {
      {"colour.jpg", {32, 512}, 32, 16},
      {"colour.jpg", {32, 511}, 16, 8},
      {"colour.jpg", {31, 512}, 16, 8},
      {"colour.jpg", {32, 127}, 8, 4},
      {"colour.jpg", {32, 8}, 4, 2},
      {"colour.jpg", {32, 7}, 0, 0},
      {"colour.jpg", {3, 512}, 0, 0},
      {"progressive.jpg", {32, 100}, 8, 4},
      {"orientation6.jpg", {32, 127}, 4, 8, {blue, red, white, lime}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.limits.maxSide) + " " +
                 std::to_string(c.limits.maxPixels));
    const PictureResult picture = decodeWhole(decoders::decodeJpeg, fixture(c.file), c.limits);
    if (c.width == 0)
      EXPECT_FALSE(picture);
    else
      expectQuadrants(picture, c.width, c.height, c.expected);
  }
}

// A progressive or multi-scan file keeps every coefficient of the
// full-size picture while it is decoded, 128 bytes a block, whatever the
// scale: that is counted before anything is set aside, and a file that
// would take more than the working memory allowed is refused.
TEST(DecodeJpeg, EveryCoefficientKeptCountsAgainstTheWorkingMemory) {
  using testing::FlatJpeg;
  struct Case {
    const char* what;
    FlatJpeg jpeg;
    std::int64_t coefficients;
  };
  const Case cases[] = {
      {"progressive", {256, 128, 3, 1, 1, FlatJpeg::Layout::progressive}, 32 * 16 * 3 * 128},
      {"progressive CMYK", {256, 128, 4, 1, 1, FlatJpeg::Layout::progressive}, 32 * 16 * 4 * 128},
      // The blocks rounded up to whole MCUs: 32x18 of luma, 16x9 of each chroma.
      {"progressive 4:2:0", {250, 130, 3, 2, 2, FlatJpeg::Layout::progressive},
       (32 * 18 + 2 * 16 * 9) * 128},
      {"a scan for each component", {256, 128, 3, 1, 1, FlatJpeg::Layout::scanPerComponent},
       32 * 16 * 3 * 128},
  };
  // Far more than the few rows decoding takes besides.
  constexpr std::int64_t rows = 64 * 1024;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = testing::flatJpeg(c.jpeg);
    DecodeLimits limits;
    limits.maxWorkingMemory = c.coefficients + rows;
    EXPECT_TRUE(decodeWhole(decoders::decodeJpeg, file, limits));
    limits.maxWorkingMemory = c.coefficients - 1;
    const PictureResult refused = decodeWhole(decoders::decodeJpeg, file, limits);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, PictureError::Kind::overLimits);
    EXPECT_EQ(refused.error().width, c.jpeg.width);
    EXPECT_EQ(refused.error().height, c.jpeg.height);
    EXPECT_GE(refused.error().workingMemory, c.coefficients);
    EXPECT_LE(refused.error().workingMemory, c.coefficients + rows);
  }
}

// The files that took hundreds of megabytes or more are refused with what
// they would take; a baseline file of the same size keeps only rows, and
// is still read at 1/8.
TEST(DecodeJpeg, HugeProgressiveFilesAreRefusedAndBaselineOnesRead) {
  using testing::FlatJpeg;
  const DecodeLimits limits;
  for (const FlatJpeg& jpeg : {FlatJpeg{7900, 7900, 4, 1, 1, FlatJpeg::Layout::progressive},
                               FlatJpeg{8192, 8192, 3, 1, 1, FlatJpeg::Layout::progressive},
                               FlatJpeg{22500, 33300, 3, 1, 1, FlatJpeg::Layout::progressive}}) {
    SCOPED_TRACE(std::to_string(jpeg.width) + "x" + std::to_string(jpeg.height));
    const StretchedResult refused = decodeStretched(testing::flatJpeg(jpeg), {{32, 32}}, limits);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, PictureError::Kind::overLimits);
    EXPECT_EQ(refused.error().width, jpeg.width);
    EXPECT_EQ(refused.error().height, jpeg.height);
    EXPECT_GT(refused.error().workingMemory, limits.maxWorkingMemory);
  }
  const Bytes baseline =
      testing::flatJpeg({22500, 33300, 3, 2, 2, FlatJpeg::Layout::baseline});
  DecodeLimits littleMemory;
  littleMemory.maxWorkingMemory = 8 * 1024 * 1024;
  const StretchedResult read = decodeStretched(baseline, {{32, 32}}, littleMemory);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->full.width, 22500);
  EXPECT_EQ(read->full.height, 33300);
  const std::vector<Colour> drawn =
      read->drawings.front().finish(std::vector<Colour>(32 * 32, buttonFaceColour));
  EXPECT_EQ(drawn, std::vector<Colour>(32 * 32, rgb(128, 128, 128)));
}

// The offset of the baseline frame header's height field.
std::size_t frameSizeOffset(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 5;
  ADD_FAILURE() << "no baseline frame header";
  return 0;
}

TEST(DecodeJpeg, DamagedFilesGiveNoPicture) {
  // Cut anywhere, even just before the end marker; a progressive file too,
  // where the first scans alone would give a blurred picture.
  for (const char* file : {"colour.jpg", "progressive.jpg"}) {
    const Bytes whole = fixture(file);
    ASSERT_TRUE(decodeWhole(decoders::decodeJpeg, whole, {})) << file;
    for (std::size_t size = 0; size < whole.size(); ++size)
      EXPECT_FALSE(
          decodeWhole(decoders::decodeJpeg, Bytes(whole.begin(), whole.begin() + size), {}))
          << file << " cut at " << size;
  }

  const Bytes good = fixture("colour.jpg");

  const std::size_t size = frameSizeOffset(good);
  Bytes noHeight = good;
  noHeight[size] = noHeight[size + 1] = 0;
  EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, noHeight, {}));
  Bytes tooWide = good;  // past libjpeg's largest side
  tooWide[size + 2] = tooWide[size + 3] = 0xFF;
  EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, tooWide, {}));
  // A whole file whose pixel data ends at the end marker half-way down the
  // picture, and one claiming far more than its few hundred bytes can hold.
  for (unsigned height : {32u, 65500u}) {
    Bytes taller = good;
    taller[size] = static_cast<std::uint8_t>(height >> 8);
    taller[size + 1] = static_cast<std::uint8_t>(height);
    EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, taller, {})) << height;
  }
  Bytes notJpeg = {0xFF, 0xD8, 'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'};
  EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, notJpeg, {}));
}

// Other damage is only warned about: stray bytes between the pixel data
// and the end marker leave the picture as it was.
TEST(DecodeJpeg, StrayBytesBeforeTheEndMarkerAreIgnored) {
  const Bytes good = fixture("colour.jpg");
  Bytes damaged = good;
  damaged.insert(damaged.end() - 2, 24, 0x5A);
  const PictureResult picture = decodeWhole(decoders::decodeJpeg, damaged, {}),
                      original = decodeWhole(decoders::decodeJpeg, good, {});
  ASSERT_TRUE(picture);
  ASSERT_TRUE(original);
  EXPECT_EQ(picture->pixels, original->pixels);
}

// Segments that are skipped (APP2 here, as an ICC profile is) may be longer
// than the decoder's input buffer; one cut short ends the file too early.
TEST(DecodeJpeg, LongSkippedSegmentsAreSkippedWhole) {
  const Bytes good = fixture("colour.jpg");
  Bytes padded(good.begin(), good.begin() + 2);
  for (int i = 0; i < 3; ++i) {
    padded.insert(padded.end(), {0xFF, 0xE2, 0xFF, 0xFF});  // the longest a segment can be
    padded.insert(padded.end(), 65533, 0x5A);
  }
  padded.insert(padded.end(), good.begin() + 2, good.end());
  const PictureResult picture = decodeWhole(decoders::decodeJpeg, padded, {}),
                      original = decodeWhole(decoders::decodeJpeg, good, {});
  ASSERT_TRUE(picture);
  ASSERT_TRUE(original);
  EXPECT_EQ(picture->pixels, original->pixels);
  EXPECT_FALSE(decodeWhole(decoders::decodeJpeg, firstBytes(padded, 2 + 65537 + 40000), {}));
}

}  // namespace
}  // namespace morvane
