/*
 * Builds icon and cursor files in memory, byte by byte, and checks the pixels, size or refusal
 * that decodeIco gives through decodeWhole. Image blocks come from the bitmap writer here or from
 * libpng, and iconFile joins them behind a directory whose offsets it works out. The expected
 * pixels are computed next to the input, as 0xAARRGGBB with rows top-down, so the decoder has to
 * undo the bottom-up order, the row padding and the mask. Other tests patch blank icons from
 * icon_layout.h, read a stored file, or start from a file that decodes and then damage it, so that
 * a refusal can be put down to the damage.
 */
#include <png.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "icon/icon_layout.h"
#include "core/picture/decoders.h"

namespace morvane {
namespace {

using Pixels = std::vector<std::uint32_t>;
// OR-ed onto a 0xRRGGBB colour to give it alpha 255.
constexpr std::uint32_t opaque = 0xFF000000;

// Low byte first, as icon files store numbers. Bits above the lowest 16 are dropped.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Overwrites four bytes that must already exist: nothing here checks that offset + 3 lies inside
// the block.
void set32(Bytes& b, std::size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap image block as icons hold it. `values` are palette indices for
// 1, 4 and 8 bits and 0xAARRGGBB colours for 24 and 32 bits, rows top-down;
// `mask` marks transparent pixels. Both are written bottom-up, rows padded.
Bytes bitmapBlock(int w, int h, int bpp, const Pixels& palette, const Pixels& values,
                  const std::vector<bool>& mask, std::uint32_t coloursUsed = 0) {
  Bytes b;
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(w));
  // The height field counts the colour rows and the mask rows together, so a 5x3 image says 6.
  put32(b, static_cast<std::uint32_t>(2 * h));
  put16(b, 1);
  put16(b, static_cast<std::uint32_t>(bpp));
  for (int i = 0; i < 4; ++i) put32(b, 0);  // compression, image size, resolutions
  put32(b, coloursUsed);
  put32(b, 0);
  // Palette entries take four bytes, blue first. The top byte is cleared, so an alpha in `palette`
  // never reaches the file.
  for (std::uint32_t c : palette) put32(b, c & 0xFFFFFF);
  // Rows are rounded up to whole 32-bit words. Five pixels at 24 bits are 120 bits, so (120 + 31)
  // / 32 = 4 words or 16 bytes; the mask row for them is one word, 4 bytes.
  const std::size_t colourRow = (static_cast<std::size_t>(w) * bpp + 31) / 32 * 4;
  const std::size_t maskRow = (static_cast<std::size_t>(w) + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(colourRow, 0);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = values[y * w + x];
      if (bpp <= 8) {
        const int bit = x * bpp;
        // The leftmost pixel takes the highest bits. At 4 bits, x = 0 is shifted by 4 and x = 1 by
        // 0, both in byte 0. An index too large for bpp would spill into its left neighbour's
        // bits.
        row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bpp - bit % 8));
      } else {
        // Writes blue, green, red and, at 32 bits only, alpha. At 24 bits the top byte of the
        // value is simply left out.
        for (int i = 0; i < bpp / 8; ++i) row[x * (bpp / 8) + i] = static_cast<std::uint8_t>(v >> (8 * i));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  for (int y = h - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    // A set bit means transparent, with the leftmost pixel in bit 7.
    for (int x = 0; x < w; ++x)
      if (mask[y * w + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// Up to 8 bits, the whole palette holds the one colour and the indices are all 0. The mask is
// clear at any depth, so the picture comes out opaque.
Bytes solidBitmap(int size, int bpp, std::uint32_t colour) {
  const int n = size * size;
  if (bpp <= 8) return bitmapBlock(size, size, bpp, Pixels(1u << bpp, colour), Pixels(n, 0), std::vector<bool>(n));
  return bitmapBlock(size, size, bpp, {}, Pixels(n, colour | opaque), std::vector<bool>(n));
}

// A PNG file through libpng's writer.
Bytes pngFile(int w, int h, const Pixels& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_BGRA;  // a little-endian 0xAARRGGBB in memory
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed. The second call does the writing and
  // sets the size really used, to which the buffer is then cut.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// Width and height go into the directory only. The block carries its own size, so a test can make
// the two disagree, as the PNG smaller than its entry does.
struct Image {
  int width, height;  // as the directory says; 256 is written as 0
  Bytes block;
  std::uint16_t directoryBits = 0;  // our icons leave it 0; cursors keep a hot spot here
};

Bytes iconFile(std::uint16_t type, const std::vector<Image>& images) {
  Bytes b;
  put16(b, 0);
  put16(b, type);
  put16(b, static_cast<std::uint32_t>(images.size()));
  // Image data starts after the 6-byte header and 16 bytes an entry: at 22 for one image, at 38
  // for two. The blocks must be appended below in the same order as the entries.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const Image& i : images) {
    b.push_back(static_cast<std::uint8_t>(i.width));
    b.push_back(static_cast<std::uint8_t>(i.height));
    // The colour count and the reserved byte, both left 0.
    b.push_back(0);
    b.push_back(0);
    put16(b, type == 2 ? 3 : 0);  // planes, or a cursor's hot spot x
    put16(b, i.directoryBits);
    put32(b, static_cast<std::uint32_t>(i.block.size()));
    put32(b, offset);
    offset += static_cast<std::uint32_t>(i.block.size());
  }
  for (const Image& i : images) b.insert(b.end(), i.block.begin(), i.block.end());
  return b;
}

// Keeps only directory entry `index`: the images lie after the longer
// directory, so their offsets stay valid.
Bytes onlyEntry(Bytes file, int index) {
  file[4] = 1;
  file[5] = 0;
  // For index 2, bytes 38 to 53 are copied over bytes 6 to 21. The other images stay in the file,
  // but no entry names them.
  std::copy_n(file.begin() + 6 + 16 * index, 16, file.begin() + 6);
  return file;
}

// A file that can't be opened gives empty Bytes, so the caller has to check for that before using
// it.
Bytes readFixture(const std::string& name) {
  std::ifstream in(std::string(MORVANE_TEST_DATA) + "/ico/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Pixel values, palette and mask of a 5x3 image: odd width, so colour and
// mask rows are padded; more columns than rows, so a swap shows.
constexpr int testW = 5, testH = 3;
// Marks x = 0 and 3 in the top row, 2 in the middle one, 1 and 4 in the bottom one. No two rows
// are alike, so a mask read upside down shows.
bool testMask(int x, int y) { return (x + y) % 3 == 0; }

TEST(DecodeIco, BitmapDepthsGiveTheirColoursThroughTheMaskOrAlpha) {
  Pixels palette(256);
  // The colours must stay within 24 bits where they are used, since the expected pixels take them
  // unmasked. The highest index the loop below reaches is 4 * 7 + 2 * 3 = 34, well inside that.
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<std::uint32_t>(i) * 0x010307u ^ 0x804020u;
  struct Case {
    int bpp;
    bool alphaChannel;  // 32 bits with some alpha
  };
  for (const Case& c : {Case{1, false}, Case{4, false}, Case{8, false}, Case{24, false},
                        Case{32, true}, Case{32, false}}) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits, alpha " << c.alphaChannel);
    const int colours = c.bpp <= 8 ? 1 << c.bpp : 0;
    Pixels values, expected;
    std::vector<bool> mask;
    for (int y = 0; y < testH; ++y)
      for (int x = 0; x < testW; ++x) {
        mask.push_back(testMask(x, y));
        if (colours) {
          const std::uint32_t index = static_cast<std::uint32_t>(x * 7 + y * 3) % colours;
          values.push_back(index);
          // A masked pixel is expected to keep its palette colour and lose only its alpha.
          expected.push_back(palette[index] | (testMask(x, y) ? 0 : opaque));
        } else {
          // The largest value, at x = 4 and y = 2, is 0x64B708, so the sum never runs into the
          // alpha byte.
          const std::uint32_t rgb = 0x102030u * static_cast<std::uint32_t>(x + 1) + 0x0A0B0Cu * static_cast<std::uint32_t>(y);
          // Runs from 0 to 4 * 60 + 2 = 242, so it fits a byte. In the 32-bit case without alpha
          // it is 0 throughout, which is what makes the mask count.
          const std::uint32_t alpha = c.alphaChannel ? static_cast<std::uint32_t>(x * 60 + y) << 24 : 0;
          values.push_back(rgb | (c.bpp == 24 ? opaque : alpha));
          // Where there is alpha the mask is ignored: pixel (3, 0) is masked, yet is expected with
          // alpha 180.
          expected.push_back(rgb | (c.alphaChannel ? alpha : testMask(x, y) ? 0 : opaque));
        }
      }
    const Pixels usedPalette(palette.begin(), palette.begin() + colours);
    const auto picture = decodeWhole(
        decoders::decodeIco,
        iconFile(1, {{testW, testH, bitmapBlock(testW, testH, c.bpp, usedPalette, values, mask)}}),
        {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, testW);
    EXPECT_EQ(picture->height, testH);
    EXPECT_EQ(picture->pixels, expected);
  }
}

TEST(DecodeIco, ShortPaletteIsReadWhenItsIndicesStayInside) {
  // Three entries where 8 bits allow 256. The block's colour count says 3, so the pixel rows start
  // right after them; a decoder assuming 256 would look for them too far on.
  const Pixels palette = {0x112233, 0x445566, 0x778899};
  const Pixels values = {0, 1, 2, 1, 0, 2, 2, 1, 0, 0, 1, 2, 0, 0, 0};
  Pixels expected;
  for (std::uint32_t v : values) expected.push_back(palette[v] | opaque);
  const auto picture =
      decodeWhole(decoders::decodeIco,
                  iconFile(1, {{testW, testH,
                                bitmapBlock(testW, testH, 8, palette, values,
                                            std::vector<bool>(testW * testH), 3)}}),
                  {});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->pixels, expected);
}

TEST(DecodeIco, DrawsTheLargestImageAndOfEqualSizesTheDeepest) {
  const std::uint32_t small32 = 0x010101, big4 = 0x020202, big24 = 0x030303, bigPng = 0x040404,
                      big8 = 0x050505;
  // Each image has a colour of its own, so the colour of the result tells which one was drawn.
  const Image a{16, 16, solidBitmap(16, 32, small32)};
  // The directory's bit count is not what decides: this one claims 32.
  const Image b{32, 32, solidBitmap(32, 4, big4), 32};
  const Image c{32, 32, solidBitmap(32, 24, big24)};
  const Image d{32, 32, pngFile(32, 32, Pixels(32 * 32, bigPng | opaque))};
  const Image e{32, 32, solidBitmap(32, 8, big8)};
  struct Case {
    std::vector<Image> images;
    std::uint32_t expected;
  };
  // The same images come in different orders, so neither the first nor the last entry can win by
  // its place. The PNG has to beat the 24-bit bitmap both before and after it.
  for (const Case& t : {Case{{a}, small32}, Case{{a, b}, big4}, Case{{a, b, c}, big24},
                        Case{{c, b, a}, big24}, Case{{a, e, b}, big8},
                        Case{{a, c, d, b}, bigPng}, Case{{d, c}, bigPng}}) {
    // As a cursor, the directory's bit count is part of the hot spot, so the choice must come out
    // the same for both types.
    for (std::uint16_t type : {1, 2}) {
      const auto picture = decodeWhole(decoders::decodeIco, iconFile(type, t.images), {});
      ASSERT_TRUE(picture);
      SCOPED_TRACE(testing::Message() << "type " << type << ", expected " << t.expected);
      // Only the first case has a single image, and that one is 16x16.
      EXPECT_EQ(picture->width, t.images.size() == 1 ? 16 : 32);
      EXPECT_EQ(picture->height, picture->width);
      EXPECT_EQ(picture->pixels, Pixels(picture->pixels.size(), t.expected | opaque));
    }
  }
}

TEST(DecodeIco, PngImageInsideGivesItsPixels) {
  Pixels pixels(3 * 2);
  for (std::uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = opaque | (0x123456u * (i + 1) & 0xFFFFFF);
  const auto picture =
      decodeWhole(decoders::decodeIco, iconFile(1, {{3, 2, pngFile(3, 2, pixels)}}), {});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 3);
  EXPECT_EQ(picture->height, 2);
  EXPECT_EQ(picture->pixels, pixels);
}

// Its transparency as that PNG's own, kept as alpha (for a 32-bit icon) or
// blended over white (for the window).
TEST(DecodeIco, PngImageInsideKeepsItsAlphaAsThePngWould) {
  const Pixels pixels = {0x00000000, 0x80FF0000, 0x4000FF80, 0xFF123456, 0x01FFFFFF, 0xC0000000};
  const Bytes png = pngFile(3, 2, pixels);
  const Bytes icon = iconFile(1, {{3, 2, png}});
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "alpha kept" : "over white");
    const auto fromIcon = decodeWhole(decoders::decodeIco, icon, {}, keep);
    const auto alone = decodeWhole(decoders::decodePng, png, {}, keep);
    ASSERT_TRUE(fromIcon && alone);
    EXPECT_EQ(fromIcon->pixels, alone->pixels);
    // Ensures that the flag has an effect: without alpha kept, the blended pixels must differ from
    // those written. Comparing the two decoders alone would not notice both ignoring it.
    EXPECT_EQ(fromIcon->pixels == pixels, keep);
  }
}

// Made by ImageMagick: 16x16 at 32 bits with alpha, 32x32 at 4 bits, 256x256
// at 1 bit (written as 0 in the directory).
TEST(DecodeIco, ImagesOfAnotherEncoder) {
  const Bytes file = readFixture("three_sizes.ico");
  ASSERT_FALSE(file.empty());
  struct Case {
    int entry, size;
    std::uint32_t background;
    int x, y;
    std::uint32_t pixel;
  };
  // Entry -1 takes the file whole. It expects the same as entry 2: the 256x256 image wins by size,
  // though it has only 1 bit a pixel.
  for (const Case& c : {Case{-1, 256, 0xFF204060, 9, 5, 0xFFFFFFFF},
                        Case{0, 16, 0xFFFF0000, 3, 1, 0xFF0000FF},
                        Case{1, 32, 0xFF00FF00, 7, 4, 0xFFFFFF00},
                        Case{2, 256, 0xFF204060, 9, 5, 0xFFFFFFFF}}) {
    SCOPED_TRACE(c.entry);
    const auto picture =
        decodeWhole(decoders::decodeIco, c.entry < 0 ? file : onlyEntry(file, c.entry), {});
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, c.size);
    ASSERT_EQ(picture->height, c.size);
    Pixels expected(static_cast<std::size_t>(c.size) * c.size, c.background);
    expected[c.y * c.size + c.x] = c.pixel;
    // Takes over whatever colour was decoded there but demands alpha 0, since the colour of a
    // fully transparent pixel is not tested.
    if (c.size == 16) expected[2 * 16 + 5] = picture->at(5, 2) & 0xFFFFFF;  // the transparent one
    EXPECT_EQ(picture->pixels, expected);
    if (c.size == 16) {
      EXPECT_EQ(picture->at(5, 2) >> 24, 0u);
    }
  }
}

// The icons we write: 24 bits, colour rows bottom-up, then the mask. Patches
// the top-left pixel red, the bottom-left white, and sets the mask bit of
// the top-right pixel, whose colour stays 0,0,0.
void patchImage(Bytes& file, int n, int colourPosition, int maskPosition, Pixels& expected) {
  const int rowBytes = n * icon::bytesPerPixel;
  file = replaceBytes(file, colourPosition, 3, {255, 255, 255});
  // Blue comes first, so 0, 0, 255 is red. The top row is stored last: for n = 16 it starts 15 *
  // 48 = 720 bytes after the first. At 24 bits, rows of 16 or 32 pixels are whole 32-bit words and
  // need no padding.
  file = replaceBytes(file, colourPosition + (n - 1) * rowBytes, 3, {0, 0, 255});
  const int topMaskRow = maskPosition + (n - 1) * icon::maskRowBytes;
  // The last pixel of a row is the lowest bit of byte 1 for n = 16 and of byte 3 for n = 32. The
  // whole byte is replaced, which leaves its other seven pixels opaque.
  file = replaceBytes(file, topMaskRow + (n - 1) / 8, 1, {0x01});
  expected.assign(static_cast<std::size_t>(n) * n, opaque);
  expected[(n - 1) * n] = 0xFFFFFFFF;
  expected[0] = 0xFFFF0000;
  expected[n - 1] = 0;
}

TEST(DecodeIco, OurIconsGiveExactlyTheirPixelsAndMask) {
  Pixels blackOpaque16(16 * 16, opaque), blackOpaque32(32 * 32, opaque);
  for (const Bytes& blank : {icon::blankIcon16(), icon::blankIcon32(), icon::blankIconBoth()}) {
    const auto picture = decodeWhole(decoders::decodeIco, blank, {});
    ASSERT_TRUE(picture);
    // 894 bytes is the file with only a 16x16 image: 22 of header and directory, 40 of bitmap
    // header, 768 of colours and 64 of mask. The other two blanks hold a 32x32 image, which is the
    // one drawn.
    EXPECT_EQ(picture->pixels, blank.size() == 894 ? blackOpaque16 : blackOpaque32);
  }

  Pixels expected16, expected32, unused;
  Bytes one16 = icon::blankIcon16();
  patchImage(one16, 16, icon::singleColourPosition, icon::mask16Position, expected16);
  Bytes one32 = icon::blankIcon32();
  patchImage(one32, 32, icon::singleColourPosition, icon::mask32Position, expected32);
  for (const auto& [file, expected, size] :
       {std::tuple{one16, expected16, 16}, std::tuple{one32, expected32, 32}}) {
    const auto picture = decodeWhole(decoders::decodeIco, file, {});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, size);
    EXPECT_EQ(picture->height, size);
    EXPECT_EQ(picture->pixels, expected);
  }

  // Both sizes: the 32x32 image is drawn; the 16x16 one decodes alone.
  Bytes both = icon::blankIconBoth();
  // The image block ends a single-image file, so its last bytes can be moved over whole, patches
  // included, and the expected pixels still hold.
  both = replaceBytes(both, icon::bothImage16Position, icon::imageBlock16Length,
                      lastBytes(one16, icon::imageBlock16Length));
  both = replaceBytes(both, icon::bothImage32Position, icon::imageBlock32Length,
                      lastBytes(one32, icon::imageBlock32Length));
  const auto picture = decodeWhole(decoders::decodeIco, both, {});
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 32);
  EXPECT_EQ(picture->pixels, expected32);
  const auto first = decodeWhole(decoders::decodeIco, onlyEntry(both, 0), {});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width, 16);
  EXPECT_EQ(first->pixels, expected16);
}

TEST(DecodeIco, DamagedFilesGiveNoPicture) {
  const Image image{2, 2, solidBitmap(2, 24, 0x808080)};
  const Bytes good = iconFile(1, {image});
  ASSERT_TRUE(decodeWhole(decoders::decodeIco, good, {}));
  const std::size_t entry = 6, sizeField = entry + 8, offsetField = entry + 12, header = 22;
  // The image runs from byte 22 to the end: 40 bytes of header, two colour rows of 8 and two mask
  // rows of 4, 64 in all.
  const std::uint32_t size = static_cast<std::uint32_t>(good.size() - header);

  Bytes bigPng = pngFile(2, 2, Pixels(4, opaque));
  // The width follows the 8-byte signature and the chunk's length and type, at 16. Its first byte
  // is already 0, and the height right after it is copied from it.
  bigPng[16 + 1] = 0x01;  // IHDR width and height 100000 (0x000186A0)
  bigPng[16 + 2] = 0x86;
  bigPng[16 + 3] = 0xA0;
  std::copy_n(bigPng.begin() + 16, 4, bigPng.begin() + 20);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Each damage is applied to a fresh copy of the good file. In the wrapping case 0xFFFFFFF0 +
  // 0x20 comes to 0x10 in 32 bits, which would seem to lie inside the file.
  const Case cases[] = {
      {"image one byte past the end", [&](Bytes& b) { set32(b, sizeField, size + 1); }},
      {"offset plus size wrapping around",
       [&](Bytes& b) { set32(b, offsetField, 0xFFFFFFF0), set32(b, sizeField, 0x20); }},
      {"image inside the directory", [&](Bytes& b) { set32(b, offsetField, header - 1); }},
      {"no entries", [](Bytes& b) { b[4] = 0; }},
      {"count of 65535 in a 22-byte file", [](Bytes& b) { b.resize(22), b[4] = 0xFF, b[5] = 0xFF; }},
      {"type 3", [](Bytes& b) { b[2] = 3; }},
      {"header wider than the directory", [&](Bytes& b) { b[header + 4] = 3; }},
      {"header height not twice the directory's", [&](Bytes& b) { b[header + 8] = 2; }},
      {"top-down rows", [&](Bytes& b) { set32(b, header + 8, static_cast<std::uint32_t>(-4)); }},
      {"run-length compressed",
       [&](Bytes& b) {
         // Run-length coding of this kind belongs to 8-bit images, so the 24-bit file is replaced
         // by a valid 8-bit one before its compression field is set.
         b = iconFile(1, {{2, 2, bitmapBlock(2, 2, 8, Pixels(256), Pixels(4), std::vector<bool>(4))}});
         b[header + 16] = 1;
       }},
      {"mask cut short", [&](Bytes& b) { b.pop_back(), set32(b, sizeField, size - 1); }},
      {"index past the palette",
       [&](Bytes& b) {
         // Two palette entries, declared as two, so index 2 is the first one outside.
         b = iconFile(1, {{2, 2, bitmapBlock(2, 2, 8, Pixels(2), {0, 1, 2, 1}, std::vector<bool>(4), 2)}});
       }},
      {"PNG smaller than its entry",
       [&](Bytes& b) { b = iconFile(1, {{4, 4, pngFile(2, 2, Pixels(4, opaque))}}); }},
      {"PNG claiming 100000 x 100000", [&](Bytes& b) { b = iconFile(1, {{0, 0, bigPng}}); }},
  };
  for (const Case& c : cases) {
    Bytes bad = good;
    c.damage(bad);
    EXPECT_FALSE(decodeWhole(decoders::decodeIco, bad, {})) << c.what;
  }
}

TEST(DecodeIco, CountAboveTwoHundredAndFiftySixGivesNoPicture) {
  const Bytes block = solidBitmap(2, 24, 0x808080);
  for (int count : {256, 257}) {
    // Every entry names the same image, after the directory.
    Bytes file = iconFile(1, std::vector<Image>(count, Image{2, 2, block}));
    // iconFile gave each entry a copy of its own. All are pointed at the first one, at 4102 for
    // 256 entries and 4118 for 257, because the resize below cuts off the rest.
    for (int i = 0; i < count; ++i) set32(file, 6 + 16 * i + 12, 6 + 16 * count);
    file.resize(6 + 16 * count + block.size());
    // The two files differ only in their count, so the limit lies exactly between 256 and 257.
    EXPECT_EQ(decodeWhole(decoders::decodeIco, file, {}).ok(), count == 256) << count;
  }
}

TEST(DecodeIco, EveryTruncationGivesNoPicture) {
  // The larger bitmap comes first and is the one drawn. It ends at byte 38 + 128 = 166, so later
  // cuts damage only the PNG that is not drawn, and must still be refused.
  const Bytes file = iconFile(1, {{5, 3, bitmapBlock(5, 3, 4, Pixels(16, 0x123456), Pixels(15, 3),
                                                        std::vector<bool>(15))},
                                  {2, 2, pngFile(2, 2, Pixels(4, opaque))}});
  ASSERT_TRUE(decodeWhole(decoders::decodeIco, file, {}));
  for (std::size_t n = 0; n < file.size(); ++n)
    EXPECT_FALSE(decodeWhole(decoders::decodeIco, Bytes(file.begin(), file.begin() + n), {})) << n;
}

}  // namespace
}  // namespace morvane
