#include <gif_lib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/picture/decoders.h"

namespace morvane {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Colours = std::vector<GifColorType>;

const Colours fourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
constexpr std::uint32_t red = 0xFFFF0000, lime = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF,
                        black = 0xFF000000, grey = 0xFF808080, none = 0;

struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<GifPixelType> indices;  // rows top-down
  Colours localPalette;
  int transparentIndex = NO_TRANSPARENT_COLOR;  // set: a graphic control block before the frame
};

int appendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// A GIF through giflib's encoder; the frames' rows in stored order.
Bytes gifFile(int screenWidth, int screenHeight, const Colours& globalPalette,
              const std::vector<Frame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendBytes, &error);
  EXPECT_TRUE(gif);
  EGifSetGifVersion(gif, true);
  const auto palette = [](const Colours& c) {
    return c.empty() ? nullptr : GifMakeMapObject(static_cast<int>(c.size()), c.data());
  };
  ColorMapObject* global = palette(globalPalette);
  EXPECT_EQ(EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global), GIF_OK);
  GifFreeMapObject(global);
  for (const Frame& f : frames) {
    if (f.transparentIndex != NO_TRANSPARENT_COLOR) {
      GraphicsControlBlock control{};
      control.TransparentColor = f.transparentIndex;
      GifByteType block[4];
      const size_t length = EGifGCBToExtension(&control, block);
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), block), GIF_OK);
    }
    ColorMapObject* local = palette(f.localPalette);
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, local), GIF_OK);
    GifFreeMapObject(local);
    std::vector<GifPixelType> indices = f.indices;
    for (int y = 0; y < f.height; ++y)
      EXPECT_EQ(EGifPutLine(gif, indices.data() + y * f.width, f.width), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return out;
}

Bytes readFixture(const std::string& name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/gif/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void expectPicture(const Bytes& file, int width, int height, const Pixels& expected) {
  const auto picture = decodeWhole(decoders::decodeGif, file, {});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, width);
  EXPECT_EQ(picture->height, height);
  EXPECT_EQ(picture->pixels, expected);
}

// A 4x3 frame filling its screen, every index of the four colours used.
const Frame fullFrame{0, 0, 4, 3, {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 3, 3}, {}};
const Pixels fullFramePixels = {red, lime, blue, white, white, blue, lime, red, lime, lime, white, white};

TEST(DecodeGif, FrameWithTheGlobalOrItsLocalPalette) {
  expectPicture(gifFile(4, 3, fourColours, {fullFrame}), 4, 3, fullFramePixels);

  Frame local = fullFrame;
  local.localPalette = {{0, 0, 0}, {128, 128, 128}, {0, 0, 0}, {0, 0, 0}};
  const Pixels localPixels = {black, grey, black, black, black, black, grey, black, grey, grey, black, black};
  expectPicture(gifFile(4, 3, fourColours, {local}), 4, 3, localPixels);
  expectPicture(gifFile(4, 3, {}, {local}), 4, 3, localPixels);
}

TEST(DecodeGif, OnlyTheFirstFrameIsDrawn) {
  Frame second = fullFrame;
  std::fill(second.indices.begin(), second.indices.end(), 2);
  expectPicture(gifFile(4, 3, fourColours, {fullFrame, second}), 4, 3, fullFramePixels);
}

TEST(DecodeGif, TransparentIndexAndIndicesPastThePaletteLetTheCanvasShow) {
  Frame transparent = fullFrame;
  transparent.transparentIndex = 1;
  expectPicture(gifFile(4, 3, fourColours, {transparent}), 4, 3,
                {red, none, blue, white, white, blue, none, red, none, none, white, white});

  // Two colours, but the code size of 2 lets indices 2 and 3 through.
  expectPicture(gifFile(4, 3, {{255, 0, 0}, {0, 255, 0}}, {fullFrame}), 4, 3,
                {red, lime, none, none, none, none, lime, red, lime, lime, none, none});
}

TEST(DecodeGif, FramePlacedOnTheScreenAndClipped) {
  // A 3x2 frame at (1, 1) of a 5x4 screen, and one at (3, 2) cut to 2x2.
  const Frame inside{1, 1, 3, 2, {0, 1, 2, 3, 2, 1}, {}};
  expectPicture(gifFile(5, 4, fourColours, {inside}), 5, 4,
                {none, none, none,  none, none,  //
                 none, red,  lime,  blue, none,  //
                 none, white, blue, lime, none,  //
                 none, none, none,  none, none});
  const Frame clipped{3, 2, 3, 3, {0, 1, 2, 3, 2, 1, 1, 1, 1}, {}};
  expectPicture(gifFile(5, 4, fourColours, {clipped}), 5, 4,
                {none, none, none, none,  none,  //
                 none, none, none, none,  none,  //
                 none, none, none, red,   lime,  //
                 none, none, none, white, blue});
}

// Made by ImageMagick.
TEST(DecodeGif, ImagesOfAnotherEncoder) {
  // Ten rows of one colour each, stored in the four interlaced passes.
  const std::uint32_t rows[] = {red,        lime,       blue,       0xFFFFFF00, 0xFF00FFFF,
                                0xFFFF00FF, white,      black,      grey,       0xFFFF8000};
  Pixels interlaced;
  for (std::uint32_t c : rows) interlaced.insert(interlaced.end(), 3, c);
  expectPicture(readFixture("ten_rows_interlaced.gif"), 3, 10, interlaced);

  // A 3x2 frame at (2, 1) of a 5x4 screen, with two transparent pixels.
  expectPicture(readFixture("offset_transparent.gif"), 5, 4,
                {none, none, none, none,  none,  //
                 none, none, red,  none,  blue,  //
                 none, none, lime, white, none,  //
                 none, none, none, none,  none});
}

TEST(DecodeGif, DamagedFilesGiveNoPicture) {
  const Bytes good = gifFile(4, 3, fourColours, {fullFrame});
  ASSERT_TRUE(decodeWhole(decoders::decodeGif, good, {}));
  // Header, screen, palette, then the image descriptor and its code size.
  const std::size_t screen = 6, descriptor = screen + 7 + 3 * fourColours.size(),
                    codeSize = descriptor + 10;
  ASSERT_EQ(good[descriptor], 0x2C);
  ASSERT_EQ(good[codeSize], 2);
  const auto put16 = [](Bytes& b, std::size_t offset, int v) {
    b[offset] = static_cast<std::uint8_t>(v);
    b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
  };

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"frame of 65535 x 65535", [&](Bytes& b) { put16(b, descriptor + 5, 65535), put16(b, descriptor + 7, 65535); }},
      {"zero-size screen", [&](Bytes& b) { put16(b, screen, 0), put16(b, screen + 2, 0); }},
      {"no palette",
       [&](Bytes& b) {
         b[screen + 4] &= 0x7F;  // no global table, and the frame has none of its own
         b.erase(b.begin() + screen + 7, b.begin() + static_cast<std::ptrdiff_t>(descriptor));
       }},
      {"no image", [&](Bytes& b) { b.resize(descriptor), b.push_back(';'); }},
      {"no image, only extensions",
       [&](Bytes& b) { b.resize(descriptor), b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, 0, 0, ';'}); }},
      {"unknown record", [&](Bytes& b) { b[descriptor] = 0x42; }},
      {"end of information before the last pixel",
       [&](Bytes& b) { b = gifFile(4, 3, fourColours, {{0, 0, 4, 2, Bytes(8, 1), {}}}), put16(b, descriptor + 7, 3); }},
      {"code past the table just after a clear",
       // Clear (4), then 7, beyond the first free code (6).
       [&](Bytes& b) { b.resize(codeSize + 1), b.insert(b.end(), {2, 0x3C, 0x00, 0, ';'}); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    EXPECT_FALSE(decodeWhole(decoders::decodeGif, bad, {})) << c.what;
  }
}

// LZW codes as a GIF holds them, packed from the least significant bit up:
// a clear code, the indices, the end code. A full table (4,096 entries) is
// cleared and started again, or with deferClear kept as it is, which the
// format allows and some encoders do.
Bytes lzwCodes(const std::vector<GifPixelType>& indices, int codeSize, bool deferClear) {
  const int clear = 1 << codeSize, end = clear + 1;
  Bytes out;
  std::uint32_t bits = 0;
  int bitCount = 0, width = codeSize + 1, next = end + 1;
  std::map<std::pair<int, int>, int> table;
  const auto put = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << bitCount;
    for (bitCount += width; bitCount >= 8; bitCount -= 8, bits >>= 8)
      out.push_back(static_cast<std::uint8_t>(bits));
    // The reader widens its codes once the table reaches 2^width entries.
    if (next >= 1 << width && width < 12) ++width;
  };
  put(clear);
  int current = -1;  // the code of the indices matched so far
  for (const GifPixelType index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    if (const auto found = table.find({current, index}); found != table.end()) {
      current = found->second;
      continue;
    }
    put(current);
    if (next < 4096) {
      table[{current, index}] = next++;
    } else if (!deferClear) {
      put(clear);
      table.clear();
      next = end + 1;
      width = codeSize + 1;
    }
    current = index;
  }
  if (current >= 0) put(current);
  put(end);
  if (bitCount > 0) out.push_back(static_cast<std::uint8_t>(bits));
  return out;
}

// A GIF of one frame over a screen with a global palette of 2^paletteBits
// colours (colour i is 3i, 5i, 7i); its data sub-blocks hold `codes`.
struct RawFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int codeSize = 2;
  Bytes codes;
};

std::uint32_t paletteColour(int i) {
  return 0xFF000000u | std::uint32_t(3 * i & 0xFF) << 16 | std::uint32_t(5 * i & 0xFF) << 8 | (7 * i & 0xFF);
}

Bytes rawGif(int screenWidth, int screenHeight, int paletteBits, const RawFrame& frame) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  const auto put16 = [&b](int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(screenWidth);
  put16(screenHeight);
  b.insert(b.end(), {static_cast<std::uint8_t>(0x80 | (paletteBits - 1)), 0, 0});
  for (int i = 0; i < 1 << paletteBits; ++i) {
    const std::uint32_t c = paletteColour(i);
    b.insert(b.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  }
  b.push_back(0x2C);
  for (int v : {frame.left, frame.top, frame.width, frame.height}) put16(v);
  b.insert(b.end(), {0, static_cast<std::uint8_t>(frame.codeSize)});
  for (std::size_t at = 0; at < frame.codes.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, frame.codes.size() - at);
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), frame.codes.begin() + static_cast<std::ptrdiff_t>(at),
             frame.codes.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  b.insert(b.end(), {0, ';'});
  return b;
}

// Enough indices to fill the table many times over: noise, where every
// string is short, and one index throughout, where they grow long.
TEST(DecodeGif, AFullTableWithoutAClearCodeStaysFullAndDecodingGoesOn) {
  struct Case {
    const char* what;
    int codeSize;
    std::function<GifPixelType(int)> index;
  };
  std::uint32_t seed = 1;
  const Case cases[] = {
      {"noise", 8, [&seed](int) { return static_cast<GifPixelType>((seed = seed * 1103515245 + 12345) >> 24); }},
      {"one colour", 2, [](int) { return GifPixelType{1}; }},
      {"stripes", 4, [](int i) { return static_cast<GifPixelType>(i / 7 % 16); }},
  };
  const int width = 300, height = 200;
  for (const Case& c : cases) {
    std::vector<GifPixelType> indices(width * height);
    for (int i = 0; i < width * height; ++i) indices[i] = c.index(i);
    Pixels expected;
    for (GifPixelType i : indices) expected.push_back(paletteColour(i));
    for (bool deferClear : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (deferClear ? ", clear deferred" : ", cleared"));
      const Bytes codes = lzwCodes(indices, c.codeSize, deferClear);
      expectPicture(rawGif(width, height, c.codeSize, {0, 0, width, height, c.codeSize, codes}),
                    width, height, expected);
    }
  }
}

// What other readers show: the logical screen, without the frame.
TEST(DecodeGif, FrameOffTheScreenOrWithoutPixelsLeavesTheScreenBlank) {
  const std::vector<GifPixelType> six(6, 1);
  const Bytes sixCodes = lzwCodes(six, 2, false);
  struct Case {
    const char* what;
    RawFrame frame;
  };
  const Case cases[] = {
      {"right of the screen", {5, 0, 3, 2, 2, sixCodes}},
      {"below the screen", {0, 4, 3, 2, 2, sixCodes}},
      {"at 65535", {65535, 65535, 3, 2, 2, sixCodes}},
      {"zero width", {0, 0, 0, 2, 2, sixCodes}},
      {"zero height", {0, 0, 3, 0, 2, sixCodes}},
      {"no data sub-blocks", {0, 0, 3, 2, 2, {}}},
      {"a clear and the end code only", {0, 0, 3, 2, 2, lzwCodes({}, 2, false)}},
  };
  for (const Case& c : cases)
    expectPicture(rawGif(5, 4, 2, c.frame), 5, 4, Pixels(20, none));
}

// One pixel of colour 0 from a two-colour palette, its LZW stream written
// out by hand: a clear code, the pixel, the end code, each codeSize + 1 bits.
Bytes onePixelGif(std::uint8_t codeSize, std::initializer_list<std::uint8_t> lzw) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 10, 20, 30, 40, 50, 60,
             0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, codeSize, static_cast<std::uint8_t>(lzw.size())};
  b.insert(b.end(), lzw);
  b.insert(b.end(), {0, ';'});
  return b;
}

TEST(DecodeGif, CodeSizesOutsideTwoToEightGiveNoPicture) {
  const auto two =
      decodeWhole(decoders::decodeGif, onePixelGif(2, {0x44, 0x01}), {});  // 4, 0, 5 in 3 bits
  ASSERT_TRUE(two);
  EXPECT_EQ(two->pixels, Pixels{0xFF0A141E});
  // giflib itself would decode the first two.
  EXPECT_FALSE(decodeWhole(decoders::decodeGif, onePixelGif(0, {0x01}), {}));  // 1, 0 in 1 bit
  EXPECT_FALSE(decodeWhole(decoders::decodeGif, onePixelGif(1, {0x32}), {}));  // 2, 0, 3 in 2 bits
  EXPECT_FALSE(decodeWhole(decoders::decodeGif, onePixelGif(9, {0x00, 0x02, 0x10, 0x20}),
                           {}));  // 512, 0, 513 in 10
  EXPECT_FALSE(decodeWhole(decoders::decodeGif, onePixelGif(12, {0x00, 0x10, 0x00, 0x04, 0x04}),
                           {}));  // in 13
}

TEST(DecodeGif, EveryTruncationGivesNoPictureUnlessOnlyTheTrailerIsMissing) {
  Frame transparent = fullFrame;
  transparent.transparentIndex = 0;
  const Bytes file = gifFile(4, 3, fourColours, {transparent});
  const auto whole = decodeWhole(decoders::decodeGif, file, {});
  ASSERT_TRUE(whole);
  ASSERT_EQ(file.back(), ';');
  for (std::size_t n = 0; n < file.size(); ++n) {
    const auto picture =
        decodeWhole(decoders::decodeGif, Bytes(file.begin(), file.begin() + n), {});
    if (n == file.size() - 1) {
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->pixels, whole->pixels);
    } else {
      EXPECT_FALSE(picture) << n;
    }
  }
}

}  // namespace
}  // namespace morvane
