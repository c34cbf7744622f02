/*
 * Draws on small surfaces and compares the outcome with results written out by hand. Drawing and
 * background tests mostly pass the pixels through mapOf, which uses the shared legend to turn a
 * surface into text, so an expected picture is a short string; the read-back tests check the bytes
 * of the bitmap file instead. Tables of drawing cases build a new Surface for each case, so
 * nothing carries over from one to the next. The background and listener tests instead take one
 * surface through a series of calls, where each expectation depends on the calls before it.
 */
#include "core/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "bmp_fixture.h"

namespace morvane {
namespace {

// The colour an untouched surface shows, and what defaultColour is drawn as; a '.' in the maps
// therefore means either "not painted" or "painted in the default".
constexpr Colour grey = rgb(240, 240, 240);
constexpr Colour red = rgb(255, 0, 0);
constexpr Colour blue = rgb(0, 0, 255);
constexpr Colour black = rgb(0, 0, 0);
constexpr Colour white = rgb(255, 255, 255);

using testing::bmpFile;
using testing::put;

// Colours go row by row from the top, and each becomes a fully opaque pixel. The count is not
// checked against width times height, so the caller must pass exactly that many.
Picture pictureOf(int width, int height, const std::vector<Colour>& colours) {
  Picture p{width, height, {}};
  for (Colour c : colours) p.pixels.push_back(opaqueArgb(c));
  return p;
}

// The surface drawn as characters, one per pixel, rows joined by '|'.
std::string mapOf(const Surface& s, const std::map<Colour, char>& legend) {
  std::string out;
  for (int y = 0; y < s.height(); ++y) {
    if (y > 0) out += '|';
    for (int x = 0; x < s.width(); ++x) {
      const auto it = legend.find(s.pixel(x, y));
      // A colour missing from the legend becomes '?', which no expected map contains, so a wrongly
      // blended pixel fails the comparison.
      out += it == legend.end() ? '?' : it->second;
    }
  }
  return out;
}

// Matched by exact value: a channel off by one is no longer in the legend.
const std::map<Colour, char> legend{{grey, '.'}, {red, 'r'}, {blue, 'b'}, {black, '#'},
                                    {white, 'o'}};

// The expected file is built from first principles: header bytes, grey rows with their padding,
// then the four painted pixels patched in.
TEST(Surface, ReadBackIsTheBitmapFileByteForByte) {
  struct Case {
    int width, height;
    std::vector<std::uint8_t> header;  // the 54 bytes, written out
  };
  // The last 16 bytes of the header, zero at every size. Each case spells out the first 38, and 38
  // + 16 = 54.
  const std::vector<std::uint8_t> tail{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Case cases[] = {
      {16, 16, {'B', 'M', 0x36, 0x03, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 0x10, 0,
                0, 0, 0x10, 0, 0, 0, 1, 0, 0x18, 0, 0, 0, 0, 0, 0x00, 0x03, 0, 0}},
      {32, 32, {'B', 'M', 0x36, 0x0C, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 0x20, 0,
                0, 0, 0x20, 0, 0, 0, 1, 0, 0x18, 0, 0, 0, 0, 0, 0x00, 0x0C, 0, 0}},
      // 5 pixels are 15 bytes, padded to 16: 48 pixel bytes, 102 in all.
      {5, 3, {'B', 'M', 102, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 5, 0, 0, 0, 3,
              0, 0, 0, 1, 0, 0x18, 0, 0, 0, 0, 0, 48, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Surface s(c.width, c.height);
    const int right = c.width - 1, bottom = c.height - 1;
    s.setPixel(0, 0, rgb(1, 2, 3));
    s.setPixel(right, 0, rgb(4, 5, 6));
    s.setPixel(0, bottom, rgb(7, 8, 9));
    // The four pixels use twelve different channel values, so a swapped channel, a mirrored row or
    // rows in the wrong order changes some byte.
    s.setPixel(2, 1, rgb(10, 11, 12));
    const Bytes image = s.readBack();

    Bytes expected(c.header);
    expected.insert(expected.end(), tail.begin(), tail.end());
    const int rowBytes = (c.width * 3 + 3) / 4 * 4;
    for (int row = 0; row < c.height; ++row) {  // file order: bottom row first
      for (int x = 0; x < c.width; ++x) expected.insert(expected.end(), {240, 240, 240});
      // Growing the vector appends zero bytes, which is what the padding must hold: one byte a row
      // at width 5, none at 16 or 32.
      expected.resize(expected.size() + static_cast<std::size_t>(rowBytes - 3 * c.width));
    }
    // Offset from 0 of a pixel's first byte. In the 5 x 3 case (2, 1) is at 54 + (3 - 1 - 1) * 16
    // + 3 * 2 = 76.
    auto at = [&](int x, int y) { return 54 + (c.height - 1 - y) * rowBytes + 3 * x; };
    // Takes the channels in file order, blue first, so rgb(1, 2, 3) is passed as 3, 2, 1.
    auto set = [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
      expected[static_cast<std::size_t>(at(x, y))] = b;
      expected[static_cast<std::size_t>(at(x, y) + 1)] = g;
      expected[static_cast<std::size_t>(at(x, y) + 2)] = r;
    };
    set(0, 0, 3, 2, 1);
    set(right, 0, 6, 5, 4);
    set(0, bottom, 9, 8, 7);
    set(2, 1, 12, 11, 10);
    EXPECT_EQ(image, expected) << c.width << "x" << c.height;
  }
  // 54 + 16 * 48 = 822 and, below, 54 + 32 * 96 = 3126; neither width needs padding.
  EXPECT_EQ(Surface(16, 16).readBack().size(), 822u);
  EXPECT_EQ(Surface(32, 32).readBack().size(), 3126u);
}

// A positive size is in pixels, a negative one a percentage of the surface's own, and an omitted
// one leaves that side as it is. Each side is worked out separately, so the aspect need not be
// kept.
TEST(Surface, ReadBackStretchesToTheRequestedSize) {
  Surface s(32, 20);
  s.setBrushColour(red);
  // Pen and brush share a colour so that no outline shows. The right edge is exclusive, so the two
  // rectangles meet at column 16 without overlap.
  s.setPen({red});
  s.rectangle(0, 0, 16, 20);
  s.setBrushColour(blue);
  s.setPen({blue});
  s.rectangle(16, 0, 32, 20);
  struct Case {
    std::optional<int> width, height;
    int expectedWidth, expectedHeight;
  };
  // -50 of 32 x 20 is 16 x 10. -5 gives 3 x 2, which is what 10 percent comes to (3.2 and 2), not
  // 5 percent: small percentages are raised to 10.
  const Case cases[] = {
      {16, 10, 16, 10},       {-50, -50, 16, 10},  {-5, -5, 3, 2},  {-200, 1, 64, 1},
      {8, std::nullopt, 8, 20}, {std::nullopt, 5, 32, 5}, {32, 20, 32, 20},
      {-100, -400, 32, 80},
  };
  for (const Case& c : cases) {
    const Bytes image = s.readBack(c.width, c.height);
    ASSERT_GE(image.size(), 54u) << c.expectedWidth;
    // Positions here count from 1: the width, at offset 18 in the file, is read at 19, and the
    // height at 23.
    EXPECT_EQ(readInt32(image, 19), c.expectedWidth);
    EXPECT_EQ(readInt32(image, 23), c.expectedHeight);
    const int rowBytes = (c.expectedWidth * 3 + 3) / 4 * 4;
    EXPECT_EQ(image.size(), static_cast<std::size_t>(54 + rowBytes * c.expectedHeight));
    // The left half stays red and the right half blue at any size.
    for (int row = 0; row < c.expectedHeight; ++row) {
      // 55 is the first byte after the 54-byte header, counted from 1. Both halves look the same
      // in every row, so the bottom-up order does not matter here.
      const long long start = 55 + static_cast<long long>(row) * rowBytes;
      EXPECT_EQ(bytesAt(image, start, 3), (Bytes{0, 0, 255})) << c.expectedWidth << "," << row;
      EXPECT_EQ(bytesAt(image, start + 3 * (c.expectedWidth - 1), 3), (Bytes{255, 0, 0}))
          << c.expectedWidth << "," << row;
    }
  }
  // 32 -> 3 puts 10.67 columns in each: the middle one is half red, half blue.
  EXPECT_EQ(bytesAt(s.readBack(3, 1), 58, 3), (Bytes{128, 0, 128}));
  // Every row keeps its own colour, however tall the read-back.
  Surface rows(2, 150);
  for (int y = 0; y < 150; ++y) {
    rows.setPixel(0, y, rgb(y, 0, 0));
    // Blue is 0 in one column and 2 in the other, so squeezing them into one must give 1, while
    // red still tells the row: a row read twice or skipped shows up.
    rows.setPixel(1, y, rgb(y, 0, 2));
  }
  // One pixel is 3 bytes, padded to 4 a row. Rows are stored bottom first, so row y starts at 55 +
  // 4 * (149 - y).
  const Bytes column = rows.readBack(1, 150);
  for (int y = 0; y < 150; ++y)
    EXPECT_EQ(bytesAt(column, 55 + 4 * (149 - y), 3), (Bytes{1, 0, static_cast<std::uint8_t>(y)}))
        << y;
  // A size coming to 0, or over the picture limits, is a failed read-back.
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {40000, 1}, {9000, 9000}})
    EXPECT_TRUE(s.readBack(w, h).empty()) << w << "x" << h;
  // A surface without pixels has nothing to stretch, so asking for 4 x 4 does not help either.
  EXPECT_TRUE(Surface(0, 0).readBack().empty());
  EXPECT_TRUE(Surface(0, 0).readBack(4, 4).empty());
}

TEST(Surface, RectangleOutlineWithPenInsideWithBrush) {
  struct Case {
    const char* name;
    int left, top, right, bottom;
    Pen pen;
    int width, height;
    // The background the rectangle lands on. Where gaps matter it is red, unlike pen and brush, so
    // a pixel the pen skips can be told from one the brush filled.
    Colour before;
    const char* expected;
  };
  const Pen solid{black};
  // Three pixels on, three off, counted along the outline: position p is painted when p % 6 is
  // below 3. In the one-row case 0-2 and 6-7 are on.
  const Pen dotted{black, PenStyle::Dot};
  const Case cases[] = {
      {"corners in any order, right and bottom exclusive", 6, 5, 1, 1, solid, 8, 7, grey,
       "........|.#####..|.#ooo#..|.#ooo#..|.#####..|........|........"},
      // Outline positions clockwise from the top-left: 0-4 top, 5-7 right,
      // 8-11 bottom, 12-13 left; 0-2, 6-8 and 12-13 are on.
      {"dotted pen leaves its gaps unpainted", 0, 0, 5, 4, dotted, 7, 5, red,
       "###rrrr|#ooorrr|#ooo#rr|rrr##rr|rrrrrrr"},
      // The count starts at (-3, 0) off the surface: x = 0..3 are 3-6.
      {"clipped dotted pen keeps counting", -3, 0, 4, 3, dotted, 4, 3, red,
       "rrr#|ooo#|rrr#"},
      {"clipped solid", -2, -2, 3, 3, solid, 4, 4, grey, "oo#.|oo#.|###.|...."},
      {"one pixel", 1, 1, 2, 2, dotted, 3, 3, grey, "...|.#.|..."},
      {"one row", 0, 1, 8, 2, dotted, 8, 3, red, "rrrrrrrr|###rrr##|rrrrrrrr"},
      {"one column", 1, 0, 2, 7, dotted, 3, 7, red, "r#r|r#r|r#r|rrr|rrr|rrr|r#r"},
      {"empty", 2, 2, 2, 5, solid, 4, 6, grey, "....|....|....|....|....|...."},
      {"wide pen paints inward, solid even when dotted", 0, 0, 6, 6,
       Pen{black, PenStyle::Dot, 2}, 6, 6, red, "######|######|##oo##|##oo##|######|######"},
      {"huge", INT_MIN, INT_MIN, INT_MAX, INT_MAX, dotted, 3, 2, red, "ooo|ooo"},
  };
  // In the "huge" case the sides are 2^32 - 1 long, more than an int holds. The outline lies far
  // off the surface, so only the brush is seen.
  for (const Case& c : cases) {
    Surface s(c.width, c.height);
    s.setBackgroundColour(c.before);
    s.setPen(c.pen);
    s.setBrushColour(white);
    s.rectangle(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(mapOf(s, legend), c.expected) << c.name;
  }
}

TEST(Surface, DefaultColourMarkerDrawsAsButtonFace) {
  Surface s(3, 3);
  // Red first, so that a '.' afterwards proves the marker was painted and the surface not merely
  // left alone.
  s.setBackgroundColour(red);
  s.setPen({defaultColour});
  s.setBrushColour(defaultColour);
  s.rectangle(0, 0, 3, 3);
  EXPECT_EQ(mapOf(s, legend), "...|...|...");
  s.setPixel(1, 1, 0x12000000u | blue);  // the high byte is dropped
  EXPECT_EQ(s.pixel(1, 1), blue);
}

TEST(Surface, DrawPictureStretchesAndClips) {
  // The two rows hold the same colours in a different order or place, so a shifted, mirrored or
  // swapped row changes the map.
  const Picture p = pictureOf(3, 2, {red, blue, black, white, red, blue});
  struct Case {
    const char* name;
    int left, top;
    std::optional<int> width, height;
    const char* expected;
  };
  // A zero or negative size draws nothing rather than mirroring. In the last case INT_MIN +
  // INT_MAX is -1, so the picture ends before column and row 0.
  const Case cases[] = {
      {"own size", 1, 1, std::nullopt, std::nullopt, ".....|.rb#.|.orb.|.....|....."},
      {"either size omitted is own size", 1, 1, 9, std::nullopt, ".....|.rb#.|.orb.|.....|....."},
      {"negative position", -1, -1, std::nullopt, std::nullopt, "rb...|.....|.....|.....|....."},
      {"past the right and bottom", 3, 4, std::nullopt, std::nullopt,
       ".....|.....|.....|.....|...rb"},
      {"doubled", 0, 0, 6, 4, "rrbb#|rrbb#|oorrb|oorrb|....."},
      {"width 0", 0, 0, 0, 2, ".....|.....|.....|.....|....."},
      {"negative height", 0, 0, 3, -2, ".....|.....|.....|.....|....."},
      {"wholly outside", -3, 0, std::nullopt, std::nullopt, ".....|.....|.....|.....|....."},
      // Stretched to 2^31-1 a side, the visible corner is the first pixel.
      {"huge", 0, 0, INT_MAX, INT_MAX, "rrrrr|rrrrr|rrrrr|rrrrr|rrrrr"},
      {"huge at a far offset", INT_MIN, INT_MIN, INT_MAX, INT_MAX, ".....|.....|.....|.....|....."},
  };
  for (const Case& c : cases) {
    Surface s(5, 5);
    s.drawPicture(p, c.left, c.top, c.width, c.height);
    EXPECT_EQ(mapOf(s, legend), c.expected) << c.name;
  }
  // A picture claiming more pixels than it holds draws nothing.
  Surface s(2, 2);
  // Sixteen pixels claimed, one held: even the 2 x 2 corner that shows would need pixels 1, 4 and
  // 5.
  s.drawPicture(Picture{4, 4, {opaqueArgb(red)}}, 0, 0);
  EXPECT_EQ(mapOf(s, legend), "..|..");
}

// Mode 1 copies the source, 2 inverts it, 3 XORs, 4 ORs and 5 ANDs it with what is there. For red,
// 0x33 on 0x0F, that gives 0x33, 0xCC, 0x3C, 0x3F and 0x03. Coverage comes after the operation,
// blending its result with the destination.
TEST(Surface, RasterOperationsActWhereThePictureCovers) {
  constexpr Colour destination = rgb(0x0F, 0xF0, 0x55);
  constexpr Colour source = rgb(0x33, 0x55, 0xFF);
  struct Case {
    int mode;
    Colour full;  // an opaque source pixel
    // Red in mode 2: 0xCC is 204, and (204 + 15) / 2 = 109.5 rounds to 110, 0x6E.
    Colour half;  // a pixel half covered by that source
  };
  // Half covered: (result + destination) / 2, rounded half up.
  const Case cases[] = {
      {1, rgb(0x33, 0x55, 0xFF), rgb(0x21, 0xA3, 0xAA)},
      {2, rgb(0xCC, 0xAA, 0x00), rgb(0x6E, 0xCD, 0x2B)},
      {3, rgb(0x3C, 0xA5, 0xAA), rgb(0x26, 0xCB, 0x80)},
      {4, rgb(0x3F, 0xF5, 0xFF), rgb(0x27, 0xF3, 0xAA)},
      {5, rgb(0x03, 0x50, 0x55), rgb(0x09, 0xA0, 0x55)},
      {0, rgb(0x33, 0x55, 0xFF), rgb(0x21, 0xA3, 0xAA)},  // unknown modes copy
      {9, rgb(0x33, 0x55, 0xFF), rgb(0x21, 0xA3, 0xAA)},
  };
  // Pixel 0: an opaque and a transparent source pixel squeezed into one;
  // pixel 1: opaque; pixel 2: transparent.
  const Picture halfCovering{2, 1, {opaqueArgb(source), 0x00FFFFFFu}};
  for (const Case& c : cases) {
    const auto mode = static_cast<DrawMode>(c.mode);
    Surface s(3, 1);
    s.setBackgroundColour(destination);
    // The transparent white must lend no colour. Averaged in unweighted, it would make the source
    // red (0x33 + 0xFF) / 2 = 0x99 instead of 0x33.
    s.drawPicture(halfCovering, 0, 0, 1, 1, mode);
    s.drawPicture(Picture{1, 1, {opaqueArgb(source)}}, 1, 0, 1, 1, mode);
    // No coverage means the operation is not applied at all: ORing in the hidden white would
    // otherwise turn the pixel white.
    s.drawPicture(Picture{1, 1, {0x00FFFFFFu}}, 2, 0, 1, 1, mode);
    EXPECT_EQ(s.pixel(0, 0), c.half) << c.mode;
    EXPECT_EQ(s.pixel(1, 0), c.full) << c.mode;
    EXPECT_EQ(s.pixel(2, 0), destination) << c.mode;
  }
}

TEST(Surface, TransparentPixelsShowTheDrawingUnderneath) {
  Surface s(2, 1);
  s.setPixel(0, 0, blue);
  s.setPixel(1, 0, red);
  // (128*255 + 127*under + 127) / 255 per channel.
  s.drawPicture(Picture{2, 1, {0x00FFFFFFu, 0x80FFFFFFu}}, 0, 0);
  EXPECT_EQ(s.pixel(0, 0), blue);
  // Green and blue: (32640 + 0 + 127) / 255 is 128 in whole numbers. Red: (32640 + 32385 + 127) /
  // 255 stays 255.
  EXPECT_EQ(s.pixel(1, 0), rgb(255, 128, 128));
}

TEST(Surface, BackgroundRepaintsAndClearErasesTheDrawing) {
  Surface s(3, 2);
  EXPECT_EQ(mapOf(s, legend), "...|...");
  // The getter returns the marker as it was set, not the grey it is drawn as.
  EXPECT_EQ(s.backgroundColour(), defaultColour);
  s.setPixel(1, 1, black);
  // Changing the background repaints the whole surface, so the black pixel is lost with it;
  // clear() does the same without changing the background.
  s.setBackgroundColour(red);
  EXPECT_EQ(mapOf(s, legend), "rrr|rrr");
  s.setPixel(1, 1, black);
  s.clear();
  EXPECT_EQ(mapOf(s, legend), "rrr|rrr");

  const Bytes picture = bmpFile(2, 1, {blue, white});
  s.setBackgroundPlacement(BackgroundPlacement::TopLeft);
  s.setBackgroundPicture(picture);
  EXPECT_EQ(s.backgroundPicture(), picture);
  // The 2 x 1 picture covers only the top left; the background colour fills the rest.
  EXPECT_EQ(mapOf(s, legend), "bor|rrr");
  s.setPixel(2, 1, black);
  s.clear();
  EXPECT_EQ(mapOf(s, legend), "bor|rrr");
  s.setBackgroundColour(defaultColour);  // keeps the picture
  EXPECT_EQ(mapOf(s, legend), "bo.|...");
  // Empty bytes take the picture away and leave the colour in place.
  s.setBackgroundPicture({});
  EXPECT_EQ(mapOf(s, legend), "...|...");
}

TEST(Surface, BackgroundPlacements) {
  struct Case {
    const char* name;
    BackgroundPlacement placement;
    Bytes picture;
    int width, height;
    const char* expected;
  };
  // Four different colours, so that a flipped picture or a tile starting at the wrong pixel shows
  // in the map.
  const Bytes small = bmpFile(2, 2, {red, blue, white, black});
  // 8 x 2: left half red, right half blue; shrunk to fit a 4 x 4 surface it
  // becomes 4 x 1, centred on row 1 (rounded down).
  const Bytes wide = bmpFile(8, 2, {red, red, red, red, blue, blue, blue, blue,  //
                                    red, red, red, red, blue, blue, blue, blue});
  // 2 x 6 shrunk into 4 x 3 keeps its aspect: 1 x 3 centred in column 1.
  const Bytes tall = bmpFile(2, 6, std::vector<Colour>(12, white));
  // Centring rounds down: 2 x 2 on 5 x 4 lands at ((5 - 2) / 2, (4 - 2) / 2) = (1, 1). Tiles start
  // at the top left and are cut at the right and bottom edges.
  const Case cases[] = {
      {"top-left", BackgroundPlacement::TopLeft, small, 4, 3, "rb..|o#..|...."},
      {"tiled", BackgroundPlacement::Tiled, small, 5, 3, "rbrbr|o#o#o|rbrbr"},
      {"centred, not enlarged", BackgroundPlacement::CentredShrunk, small, 5, 4,
       ".....|.rb..|.o#..|....."},
      {"centred and shrunk, wide", BackgroundPlacement::CentredShrunk, wide, 4, 4,
       "....|rrbb|....|...."},
      {"centred and shrunk, tall", BackgroundPlacement::CentredShrunk, tall, 4, 3,
       ".o..|.o..|.o.."},
      {"clipped top-left", BackgroundPlacement::TopLeft, wide, 3, 1, "rrr"},
  };
  for (const Case& c : cases) {
    Surface s(c.width, c.height);
    s.setBackgroundPlacement(c.placement);
    s.setBackgroundPicture(c.picture);
    EXPECT_EQ(mapOf(s, legend), c.expected) << c.name;
  }
}

TEST(Surface, UndecodableBackgroundBytesAreDropped) {
  // Bytes of no picture format, a bare TIFF header, and a bitmap cut off inside its own header.
  for (const Bytes& bytes : {Bytes{1, 2, 3}, Bytes{'I', 'I', 42, 0, 8, 0, 0, 0},
                             firstBytes(bmpFile(2, 2, {red, red, red, red}), 20)}) {
    Surface s(2, 1);
    s.setBackgroundColour(blue);
    s.setPixel(0, 0, black);
    s.setBackgroundPicture(bytes);
    EXPECT_TRUE(s.backgroundPicture().empty()) << bytes.size();
    // The black pixel is gone too: the surface is repainted in its colour even when the picture is
    // refused.
    EXPECT_EQ(mapOf(s, legend), "bb") << bytes.size();
  }
}

// A one-image 24-bit icon of 2 x 1 whose second pixel is transparent in the
// mask: its colour bytes say white, so showing white would be a fault.
Bytes iconWithTransparentPixel() {
  Bytes b;
  put(b, 0, 2);
  put(b, 1, 2);
  put(b, 1, 2);
  b.insert(b.end(), {2, 1, 0, 0});
  put(b, 1, 2);
  put(b, 24, 2);
  // The image's size: a 40-byte header, one colour row of 6 bytes padded to 8, and one mask row of
  // 4.
  put(b, 40 + 8 + 4, 4);
  // Where the image starts: after the 6-byte directory header and its single 16-byte entry.
  put(b, 22, 4);
  put(b, 40, 4);
  put(b, 2, 4);
  put(b, 2, 4);  // colour rows and mask rows
  put(b, 1, 2);
  put(b, 24, 2);
  // The 16 header bytes written so far plus 24 zeros make up the 40 announced.
  b.resize(b.size() + 24);
  b.insert(b.end(), {0, 0, 255, 255, 255, 255, 0, 0});  // red, white, padding
  b.insert(b.end(), {0x40, 0, 0, 0});                     // mask: second pixel transparent
  return b;
}

TEST(Surface, TransparentBackgroundPixelsShowTheBackgroundColour) {
  for (BackgroundPlacement placement :
       {BackgroundPlacement::TopLeft, BackgroundPlacement::Tiled,
        BackgroundPlacement::CentredShrunk}) {
    Surface s(4, 1);
    s.setBackgroundColour(blue);
    s.setBackgroundPlacement(placement);
    s.setBackgroundPicture(iconWithTransparentPixel());
    // A transparent pixel shown in its stored white would read 'o'. Centred, the 2-wide icon
    // starts at (4 - 2) / 2 = 1.
    const char* expected = placement == BackgroundPlacement::TopLeft ? "rbbb"
                           : placement == BackgroundPlacement::Tiled ? "rbrb"
                                                                     : "brbb";
    EXPECT_EQ(mapOf(s, legend), expected) << static_cast<int>(placement);
  }
}

TEST(Surface, ChangeListenerGetsTheChangedArea) {
  Surface s(4, 4);
  std::vector<Rect> seen;
  s.setChangeListener([&](const Rect& r) { seen.push_back(r); });
  // Returns the newest reported area and empties the record, so each check sees only the calls
  // made since the one before; four times -1 means none was reported.
  auto last = [&] {
    const Rect r = seen.empty() ? Rect{-1, -1, -1, -1} : seen.back();
    seen.clear();
    return std::vector<int>{r.left, r.top, r.width, r.height};
  };
  s.setPixel(2, 3, red);
  EXPECT_EQ(last(), (std::vector<int>{2, 3, 1, 1}));
  // Column 4 is just outside a 4-wide surface: nothing changes, so the listener must stay silent.
  s.setPixel(4, 0, red);
  EXPECT_EQ(last(), (std::vector<int>{-1, -1, -1, -1}));
  // The corners are put in order, giving columns -5 to 2, and clipped to the surface: columns 0 to
  // 2 of row 1.
  s.rectangle(3, 1, -5, 2);
  EXPECT_EQ(last(), (std::vector<int>{0, 1, 3, 1}));
  // Columns 2-4 and rows -1 to 1 are covered, of which columns 2-3 and rows 0-1 are on the
  // surface.
  s.drawPicture(pictureOf(3, 3, std::vector<Colour>(9, red)), 2, -1);
  EXPECT_EQ(last(), (std::vector<int>{2, 0, 2, 2}));
  s.drawPicture(pictureOf(1, 1, {red}), 9, 9);
  EXPECT_EQ(last(), (std::vector<int>{-1, -1, -1, -1}));
  s.clear();
  EXPECT_EQ(last(), (std::vector<int>{0, 0, 4, 4}));
  s.setBackgroundColour(blue);
  EXPECT_EQ(last(), (std::vector<int>{0, 0, 4, 4}));
}

}  // namespace
}  // namespace morvane
