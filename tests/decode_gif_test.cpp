#include <gif_lib.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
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
      {"frame at 65535 on a 1x1 screen",
       [&](Bytes& b) { put16(b, screen, 1), put16(b, screen + 2, 1), put16(b, descriptor + 1, 65535); }},
      {"frame below the screen", [&](Bytes& b) { put16(b, descriptor + 3, 3); }},
      {"zero-width frame", [&](Bytes& b) { put16(b, descriptor + 5, 0); }},
      {"zero-height frame", [&](Bytes& b) { put16(b, descriptor + 7, 0); }},
      {"frame of 65535 x 65535", [&](Bytes& b) { put16(b, descriptor + 5, 65535), put16(b, descriptor + 7, 65535); }},
      {"zero-size screen", [&](Bytes& b) { put16(b, screen, 0), put16(b, screen + 2, 0); }},
      {"no palette",
       [&](Bytes& b) {
         b[screen + 4] &= 0x7F;  // no global table, and the frame has none of its own
         b.erase(b.begin() + screen + 7, b.begin() + static_cast<std::ptrdiff_t>(descriptor));
       }},
      {"no image", [&](Bytes& b) { b.resize(descriptor), b.push_back(';'); }},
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
