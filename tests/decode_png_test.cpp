/*
 * Encodes small pictures with libpng in memory, decodes them and compares the pixels with values
 * worked out by hand or by formula. A PngRecipe goes through writePng to become file bytes, which
 * then pass to the PNG decoder alone, to the format dispatcher or to the stretched decode.
 * Fixtures read from disk stand beside these, so the decoder is not judged by one encoder's output
 * alone. The later tests take a good file and damage it, or change the size in its header, and
 * expect a refusal. Pixels are 0xAARRGGBB, row by row from the top.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "core/area_average.h"
#include "core/endian.h"
#include "core/files.h"
#include "core/picture/decoders.h"
#include "core/picture/picture_formats.h"
#include "core/stretched_decode.h"
#include "decoder_test_support.h"

namespace morvane {
namespace {

// What the test writes with libpng: every channel sample of every pixel,
// row-major, at the file's own bit depth.
struct PngRecipe {
  // The cases fill this struct by position, so a member moved or inserted shifts the meaning of
  // their initialisers.
  int width, height, colourType, bitDepth;
  // Needs width * height * channels values, a pixel's channels side by side; writePng reads them
  // with at(), so a list too short throws.
  std::vector<unsigned> samples;
  std::vector<png_color> palette = {};
  std::vector<png_byte> paletteAlpha = {};
  std::optional<png_color_16> transparent = {};  // tRNS of a grey or RGB picture
  bool interlaced = false;
  // Null leaves the text chunk out.
  const char* text = nullptr;
};

// A palette picture falls under the default with grey: its one sample per pixel is the palette
// index, though the decoded pixel has three colours.
int channelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

// libpng's write callback. The io pointer is the Bytes that writePng hands to png_set_write_fn,
// and the pieces arrive in file order, so appending them builds the file.
void appendToBytes(png_structp png, png_bytep data, std::size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// The cases are all valid, so libpng's default error handling (abort) stays.
Bytes writePng(const PngRecipe& recipe) {
  const int channels = channelsOf(recipe.colourType);
  // Rounded up to whole bytes, as each PNG row starts on a byte: 11 pixels of 1 bit give (11 + 7)
  // / 8 = 2 bytes.
  const std::size_t rowBytes =
      (static_cast<std::size_t>(recipe.width) * channels * recipe.bitDepth + 7) / 8;
  // The rows must start as zeros, because samples under 8 bits are ORed into them.
  std::vector<std::vector<png_byte>> rows(recipe.height, std::vector<png_byte>(rowBytes));
  for (int y = 0; y < recipe.height; ++y) {
    for (int i = 0; i < recipe.width * channels; ++i) {
      const unsigned sample =
          recipe.samples.at(static_cast<std::size_t>(y) * recipe.width * channels + i);
      png_byte* row = rows[y].data();
      if (recipe.bitDepth == 16) {
        // PNG stores 16-bit samples high byte first: 0x12FF becomes 0x12, 0xFF.
        row[2 * i] = static_cast<png_byte>(sample >> 8);
        row[2 * i + 1] = static_cast<png_byte>(sample);
      } else if (recipe.bitDepth == 8) {
        row[i] = static_cast<png_byte>(sample);
      } else {  // packed from the most significant bit
        // At 2 bits, sample 1 starts at bit 2 and is shifted left by 8 - 2 - 2 = 4. The samples 0,
        // 1, 2, 3 thus make the byte 0x1B.
        const int bit = i * recipe.bitDepth;
        row[bit / 8] |= static_cast<png_byte>(sample << (8 - recipe.bitDepth - bit % 8));
      }
    }
  }
  std::vector<png_bytep> rowPointers;
  // Taken by reference: the pointers must lead into `rows` itself, which has to stay alive and
  // unresized until png_write_png has run.
  for (auto& row : rows) rowPointers.push_back(row.data());

  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendToBytes, nullptr);
  png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colourType,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!recipe.palette.empty())
    png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
  // tRNS has two forms: for a palette, an alpha for each of the first entries; for grey or RGB,
  // the one colour that is transparent, passed below.
  if (!recipe.paletteAlpha.empty())
    png_set_tRNS(png, info, recipe.paletteAlpha.data(), static_cast<int>(recipe.paletteAlpha.size()),
                 nullptr);
  if (recipe.transparent) png_set_tRNS(png, info, nullptr, 0, &*recipe.transparent);
  if (recipe.text) {
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    // png_text wants non-const pointers, hence the casts. libpng copies the strings, so `text` may
    // go out of scope before the file is written.
    text.key = const_cast<char*>("Comment");
    text.text = const_cast<char*>(recipe.text);
    png_set_text(png, info, &text, 1);
  }
  // The rows are whole even for an interlaced file; libpng picks the pixels of each Adam7 pass out
  // of them itself.
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// png_color_16 is ordered index, red, green, blue, grey, so the grey value goes last.
png_color_16 grey(png_uint_16 value) { return png_color_16{0, 0, 0, 0, value}; }
// Hides morvane::rgb inside this unnamed namespace, which is why the background colour further
// down is written with its namespace.
png_color_16 rgb(png_uint_16 r, png_uint_16 g, png_uint_16 b) {
  return png_color_16{0, r, g, b, 0};
}

const std::vector<png_color> redLimeBlue = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

// The ASSERT keeps a failed result from being dereferenced, but leaves just this helper: the
// calling test goes on with its next case.
void expectPicture(const PictureResult& picture, int width, int height,
                   const std::vector<std::uint32_t>& pixels) {
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, width);
  EXPECT_EQ(picture->height, height);
  EXPECT_EQ(picture->pixels, pixels);
}

// Samples are expanded by bit replication, 16 bits are rounded to 8 (not
// truncated: 0x12FF gives 0x13), and transparency is blended over white.
TEST(DecodePng, EveryColourTypeAndBitDepth) {
  // Each recipe here is one row high; the check below passes 1 as the height.
  struct Case {
    const char* name;
    PngRecipe recipe;
    std::vector<std::uint32_t> expected;
  };
  // Half-transparent red at alpha 128 keeps 255 - 128 = 127 (0x7F) of the white in green and blue.
  // A tRNS colour is matched at the file's own depth, before samples are expanded or reduced:
  // grey(1) at 2 bits hits the sample 1, and in "RGB 16+tRNS" the second pixel differs by 1 in
  // blue, so it stays opaque although both pixels would be 0x120000 at 8 bits.
  const Case cases[] = {
      {"grey 1", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0, 1}}, {0xFF000000, 0xFFFFFFFF}},
      {"grey 2",
       {4, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2, 3}},
       {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
      {"grey 4", {3, 1, PNG_COLOR_TYPE_GRAY, 4, {0, 9, 15}}, {0xFF000000, 0xFF999999, 0xFFFFFFFF}},
      {"grey 8", {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x12, 0xFE}}, {0xFF121212, 0xFFFEFEFE}},
      {"grey 16", {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x3434, 0x12FF}}, {0xFF343434, 0xFF131313}},
      {"grey+alpha 8",
       {3, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 255, 0, 0, 1, 128}},
       {0xFF404040, 0xFFFFFFFF, 0xFF808080}},  // 127.5 rounds up
      {"grey+alpha 16",
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0, 0x8000, 0x1234, 0xFFFF}},
       {0xFF7F7F7F, 0xFF121212}},
      {"RGB 8", {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 1, 2, 3}}, {0xFFFF0000, 0xFF010203}},
      {"RGB 16",
       {2, 1, PNG_COLOR_TYPE_RGB, 16, {0xFFFF, 0, 0x8080, 0x12FF, 0x0101, 0xFEFE}},
       {0xFFFF0080, 0xFF1301FE}},
      {"RGBA 8",
       {3, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255}},
       {0xFFFF7F7F, 0xFFFFFFFF, 0xFF0A141E}},
      {"RGBA 16",
       {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, {0, 0xFFFF, 0, 0x8000, 0x4040, 0, 0, 0xFFFF}},
       {0xFF7FFF7F, 0xFF400000}},
      {"palette 1",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 1, {1, 0, 1}, {{255, 0, 0}, {0, 255, 0}}},
       {0xFF00FF00, 0xFFFF0000, 0xFF00FF00}},
      {"palette 2",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {2, 1, 0}, redLimeBlue},
       {0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
      {"palette 4",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {2, 0}, redLimeBlue},
       {0xFF0000FF, 0xFFFF0000}},
      {"palette 8",
       {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 2}, redLimeBlue},
       {0xFF00FF00, 0xFF0000FF}},
      // Entries past the alpha table are opaque.
      {"palette+tRNS",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2}, redLimeBlue, {0, 128}},
       {0xFFFFFFFF, 0xFF7FFF7F, 0xFF0000FF}},
      {"palette 2+tRNS",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0, 1, 2}, redLimeBlue, {255, 0}},
       {0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF}},
      {"grey 8+tRNS",
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x10, 0x11}, {}, {}, grey(0x10)},
       {0xFFFFFFFF, 0xFF111111}},
      {"grey 2+tRNS",
       {3, 1, PNG_COLOR_TYPE_GRAY, 2, {0, 1, 2}, {}, {}, grey(1)},
       {0xFF000000, 0xFFFFFFFF, 0xFFAAAAAA}},
      {"RGB 8+tRNS",
       {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 1, 2, 4}, {}, {}, rgb(1, 2, 3)},
       {0xFFFFFFFF, 0xFF010204}},
      {"RGB 16+tRNS",
       {2, 1, PNG_COLOR_TYPE_RGB, 16, {0x1234, 0, 0, 0x1234, 0, 1}, {}, {}, rgb(0x1234, 0, 0)},
       {0xFFFFFFFF, 0xFF120000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectPicture(decodeWhole(decoders::decodePng, writePng(c.recipe), {}), c.recipe.width, 1,
                  c.expected);
  }
}

// Adam7 spreads the pixels over seven passes; sizes that are not multiples
// of 8 leave some passes short or empty. Each pass goes to the area sums as
// it comes, which must gather what the whole picture stretched does.
TEST(DecodePng, InterlacedGivesTheSamePixels) {
  // `sample` gives what is written for a channel and `expected` the decoded pixel, so the two must
  // describe the same picture. They are plain function pointers: the lambdas cannot capture
  // anything.
  struct Case {
    const char* name;
    int colourType, bitDepth, width, height;
    unsigned (*sample)(int x, int y, int channel);
    std::uint32_t (*expected)(int x, int y);
  };
  // The factors keep 8-bit samples within a byte at these sizes, for instance 12 * 20 = 240 in the
  // last case. Multiples of 0x1111 reduce exactly to multiples of 0x11. Black with alpha 20x over
  // white leaves 255 - 20x: at x = 3 that is 195.
  const Case cases[] = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, 11, 7,
       [](int x, int y, int) { return unsigned((x * y + x) & 1); },
       [](int x, int y) { return (x * y + x) & 1 ? 0xFFFFFFFFu : 0xFF000000u; }},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8, 9, 10,
       [](int x, int y, int c) {
         return unsigned(c == 0 ? x * 20 : c == 1 ? y * 25 : x ^ y);
       },
       [](int x, int y) {
         return 0xFF000000u | unsigned(x * 20) << 16 | unsigned(y * 25) << 8 | unsigned(x ^ y);
       }},
      {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 3, 3,
       [](int x, int y, int c) { return c == 3 ? 0xFFFFu : unsigned(x * 3 + y) * 0x1111u; },
       [](int x, int y) { return 0xFF000000u | unsigned(x * 3 + y) * 0x111111u; }},
      {"one pixel", PNG_COLOR_TYPE_GRAY, 8, 1, 1, [](int, int, int) { return 0x42u; },
       [](int, int) { return 0xFF424242u; }},
      // Passes 2, 4 and 6 hold no column of a picture 1 wide; 3, 5 and 7 no
      // row of one 1 high.
      {"one column", PNG_COLOR_TYPE_GRAY, 8, 1, 13,
       [](int, int y, int) { return unsigned(y * 19); },
       [](int, int y) { return 0xFF000000u | unsigned(y * 19) * 0x010101u; }},
      {"one row, RGBA 8 over white", PNG_COLOR_TYPE_RGB_ALPHA, 8, 13, 1,
       [](int x, int, int c) { return c == 3 ? unsigned(x * 20) : 0u; },
       [](int x, int) { return 0xFF000000u | unsigned(255 - x * 20) * 0x010101u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The samples are appended below in the order writePng reads them: by row, then pixel, then
    // channel.
    PngRecipe recipe{c.width, c.height, c.colourType, c.bitDepth, {}};
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        for (int ch = 0; ch < channelsOf(c.colourType); ++ch)
          recipe.samples.push_back(c.sample(x, y, ch));
        expected.push_back(c.expected(x, y));
      }
    recipe.interlaced = true;
    const Bytes png = writePng(recipe);
    expectPicture(decodeWhole(decoders::decodePng, png, {}), c.width, c.height, expected);

    // The reference for the stretching comes from the expected pixels, not from the decoder's
    // output, so a decoding error cannot cancel itself out.
    const Picture picture{c.width, c.height, expected};
    // These shrink, enlarge, or do one on each axis: 9x10 to 5x24 gets narrower and taller. One
    // decode serves all the sizes, and the drawings come in the same order.
    const std::vector<PictureSize> sizes = {{1, 1}, {2, 3}, {16, 16}, {5, 24}};
    const StretchedResult stretched = decodeStretched(png, sizes);
    ASSERT_TRUE(stretched);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // A pixel not gathered would let this show through.
      const std::vector<Colour> under(
          static_cast<std::size_t>(sizes[i].width) * static_cast<std::size_t>(sizes[i].height),
          morvane::rgb(9, 99, 199));
      // Compared exactly: sums gathered pass by pass must come to the same colours as those from
      // the whole picture.
      EXPECT_EQ(stretched->drawings[i].finish(under),
                stretchOver(picture, sizes[i].width, sizes[i].height, under))
          << sizes[i].width << "x" << sizes[i].height;
    }
  }
}

// A file that cannot be read comes back as empty bytes and so shows up as a failed decode in the
// test using it.
Bytes fixture(const std::string& name) {
  return readFile(std::string(MORVANE_TEST_DATA) + "/png/" + name).valueOr({});
}

// Files from another encoder (ImageMagick, with its gAMA, cHRM and bKGD
// chunks: gamma is not applied), through the format dispatcher.
TEST(DecodePng, FixturesFromAnotherEncoder) {
  const std::uint32_t red = 0xFFFF0000, lime = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF,
                      black = 0xFF000000, grey = 0xFF808080;
  std::vector<std::uint32_t> sampled;  // the six colours, each 3x3
  // Each block of 3x3 takes one colour: x = 7, y = 4 gives 1 * 3 + 2 = 5, the grey.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 9; ++x)
      sampled.push_back(std::vector{red, lime, blue, white, black, grey}[(y / 3) * 3 + x / 3]);
  struct Case {
    const char* file;
    int width, height;
    std::vector<std::uint32_t> expected;
  };
  // In grey_alpha.png the first pixel is grey 0x40 at alpha 0x80: (64 * 128 + 255 * 127) / 255 is
  // about 159, or 0x9F.
  const Case cases[] = {
      {"rgb8.png", 3, 2, {red, lime, blue, white, black, grey}},
      {"interlaced.png", 9, 6, sampled},
      {"rgba16.png", 2, 1, {0xFFFF7F7F, white}},
      {"palette_trns.png", 3, 1, {red, lime, white}},
      {"grey2.png", 4, 1, {black, 0xFF555555, 0xFFAAAAAA, white}},
      {"grey_alpha.png", 2, 1, {0xFF9F9F9F, 0xFFC0C0C0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    expectPicture(decodePicture(fixture(c.file)), c.width, c.height, c.expected);
  }
}

// Kept, the transparency comes as alpha and the colours as they are stored
// (16 bits rounded to 8), interlaced or not.
TEST(DecodePng, TransparencyKeptWhereTheTakerAsksForIt) {
  struct Case {
    const char* file;
    int width, height;
    std::vector<std::uint32_t> expected;
  };
  // Colours are not multiplied by their alpha: half-transparent red keeps 0xFF in red, and a fully
  // transparent blue is still 0x0000FF. A file without transparency gets alpha 0xFF throughout.
  const Case cases[] = {
      {"rgba16.png", 2, 1, {0x80FF0000, 0x000000FF}},
      {"palette_trns.png", 3, 1, {0xFFFF0000, 0xFF00FF00, 0x000000FF}},
      {"grey_alpha.png", 2, 1, {0x80404040, 0xFFC0C0C0}},
      {"rgb8.png", 3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    PictureSink kept({}, /*keepPngAlpha=*/true);
    // Held in a variable because ByteView does not own the bytes it shows.
    const Bytes bytes = fixture(c.file);
    ASSERT_TRUE(decodePictureRows(ByteView(bytes), {}, kept));
    EXPECT_EQ(kept.picture.width, c.width);
    EXPECT_EQ(kept.picture.height, c.height);
    EXPECT_EQ(kept.picture.pixels, c.expected);
  }
  // The two pixels fall into different Adam7 passes, the first and the sixth. Alpha 40 is 0x28,
  // and the second pixel keeps its colour 0x323C46 at alpha 0.
  const Bytes interlaced =
      writePng({2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {10, 20, 30, 40, 50, 60, 70, 0}, {}, {}, {}, true, ""});
  PictureSink kept({}, true);
  ASSERT_TRUE(decodePictureRows(ByteView(interlaced), {}, kept));
  EXPECT_EQ(kept.picture.pixels, (std::vector<std::uint32_t>{0x280A141E, 0x00323C46}));
}

// Chunks of a PNG: where each starts and how long its data is.
struct Chunk {
  // `offset` is that of the chunk's length field; `length` leaves out the 12 bytes of length, type
  // and CRC.
  std::size_t offset, length;
};
// Starts after the 8-byte signature and steps by 12 + length: IHDR at 8 with 13 bytes of data puts
// the next chunk at 33. The comparison includes equality because IEND, with no data, takes exactly
// the last 12 bytes.
std::vector<Chunk> chunksOf(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t offset = 8; offset + 12 <= png.size();) {
    const std::size_t length = bigEndian32(&png[offset]);
    chunks.push_back({offset, length});
    offset += 12 + length;
  }
  return chunks;
}

TEST(DecodePng, DamagedFilesGiveNoPicture) {
  const Bytes good = writePng(
      {3, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<unsigned>(18, 7), {}, {}, {}, false, "a comment"});
  ASSERT_TRUE(decodeWhole(decoders::decodePng, good, {}));

  // Runs up to one byte short of the file, so a cut inside IEND must fail too, even with all the
  // pixel data present.
  for (std::size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(decodeWhole(decoders::decodePng, Bytes(good.begin(), good.begin() + size), {}))
        << "cut at " << size;

  // A bad CRC anywhere, ancillary text chunk included.
  const std::vector<Chunk> chunks = chunksOf(good);
  // chunks[2] is taken as the IDAT below, which holds only with exactly these four chunks.
  ASSERT_EQ(chunks.size(), 4u);  // IHDR, tEXt, IDAT, IEND
  for (const Chunk& chunk : chunks) {
    Bytes bad = good;
    // Flips a bit in the last CRC byte, past 8 bytes of length and type, the data, and 3 CRC
    // bytes. `bad` is a fresh copy each time, so one chunk's damage does not hide another's.
    bad[chunk.offset + 8 + chunk.length + 3] ^= 0x01;
    EXPECT_FALSE(decodeWhole(decoders::decodePng, bad, {}))
        << "CRC of the chunk at " << chunk.offset;
  }

  // Data damaged inside the compressed stream, its CRC made to match.
  Bytes badData = good;
  const Chunk idat = chunks[2];
  badData[idat.offset + 8] ^= 0xFF;  // the zlib header
  // A chunk's CRC covers its type and data but not its length field, hence the start at offset + 4
  // and the 4 extra bytes. It is stored high byte first.
  const uLong crc = crc32(0, &badData[idat.offset + 4], static_cast<uInt>(4 + idat.length));
  for (int i = 0; i < 4; ++i)
    badData[idat.offset + 8 + idat.length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  EXPECT_FALSE(decodeWhole(decoders::decodePng, badData, {}));
}

TEST(DecodePng, SizeLimits) {
  const Bytes png = writePng({3, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6}});
  // The control: a header rewritten with its true size still decodes, so the rewriting itself does
  // no harm.
  EXPECT_TRUE(decodeWhole(decoders::decodePng, decoder_tests::pngWithSize(png, 3, 2), {}));
  EXPECT_FALSE(
      decodeWhole(decoders::decodePng, decoder_tests::pngWithSize(png, 100000, 100000), {}));
  // One side is over the limit while the pixel count is small.
  EXPECT_FALSE(decodeWhole(decoders::decodePng, decoder_tests::pngWithSize(png, 32769, 1), {}));
  EXPECT_FALSE(decodeWhole(decoders::decodePng, decoder_tests::pngWithSize(png, 32768, 32768),
                           {}));  // sides fit, the pixel count not
  EXPECT_FALSE(decodeWhole(decoders::decodePng, decoder_tests::pngWithSize(png, 0, 2), {}));

  // The limits are the longest side and the pixel count, both inclusive: 3x2 has side 3 and 6
  // pixels and just fits. Lowering either by one, as below, refuses it.
  EXPECT_TRUE(decodeWhole(decoders::decodePng, png, DecodeLimits{3, 6}));
  EXPECT_FALSE(decodeWhole(decoders::decodePng, png, DecodeLimits{3, 5}));
  EXPECT_FALSE(decodeWhole(decoders::decodePng, png, DecodeLimits{2, 6}));
}

}  // namespace
}  // namespace morvane
