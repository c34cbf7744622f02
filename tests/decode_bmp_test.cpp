/*
 * Checks bitmap decoding against files built in memory and a few stored ones. A small builder
 * collects header fields, palette, masks and raw pixel bytes and turns them into a whole file on
 * request. It validates nothing, so the same chain of calls can describe a good file or a broken
 * one. One table of good files serves two tests: each file must decode to its listed rows, and its
 * shorter prefixes must give no picture. A second table holds files that must be refused. Fixtures
 * made by another program can reveal a mistake that the builder and the decoder share.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/picture/decoders.h"
#include "core/picture/picture.h"
#include "decoder_test_support.h"

namespace morvane {
namespace {

using decoder_tests::Pixels;
using decoder_tests::Rows;


void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
// The cast keeps the low 16 bits, so a negative value passed as unsigned still comes out in two's
// complement: -2 arrives as 0xFFFFFFFE and leaves as 0xFFFE. Bitmap fields are little-endian, so
// the tests depend on toBytes2 and toBytes4 giving the low byte first.
void put16(Bytes& b, std::uint32_t v) { append(b, toBytes2(static_cast<std::int16_t>(v))); }
void put32(Bytes& b, std::uint32_t v) { append(b, toBytes4(static_cast<std::int32_t>(v))); }

// A bitmap file as a writer would lay it out; the fields not set are the
// usual ones. Masks go inside headers of 52 bytes and more, after a 40-byte
// one.
class Bmp {
 public:
  // A size of 12 switches file() to the short core layout; any other size gets the 40-byte fields
  // first, even when the format knows no such header.
  Bmp& header(std::uint32_t size) { return set(headerSize_, size); }
  // A negative height means the rows are stored top-down.
  Bmp& size(std::int32_t width, std::int32_t height) {
    width_ = width;
    return set(height_, height);
  }
  Bmp& bits(std::uint16_t bits) { return set(bits_, bits); }
  Bmp& compression(std::uint32_t compression) { return set(compression_, compression); }
  // Independent of palette(): the count goes into the header as given, and 0 leaves the reader to
  // assume the full palette for the depth.
  Bmp& coloursUsed(std::uint32_t count) { return set(coloursUsed_, count); }
  Bmp& palette(std::vector<std::uint32_t> rgb) { return set(palette_, std::move(rgb)); }
  Bmp& masks(std::vector<std::uint32_t> masks) { return set(masks_, std::move(masks)); }
  // Written out untouched, so the caller supplies stored row order, padding of each row to 4
  // bytes, or the RLE stream.
  Bmp& pixels(Bytes pixels) { return set(pixels_, std::move(pixels)); }
  // Right after the palette when not set.
  Bmp& pixelOffset(std::uint32_t offset) { return set(pixelOffset_, offset); }

  // Builds the headers and palette first, because the 14-byte file header in front of them has to
  // state where the pixels start, which depends on their length.
  Bytes file() const {
    Bytes dib;
    put32(dib, headerSize_);
    // The core header has only 16-bit sides and no room for compression, colour count or masks, so
    // those settings have no effect here.
    if (headerSize_ == 12) {
      put16(dib, static_cast<std::uint32_t>(width_));
      put16(dib, static_cast<std::uint32_t>(height_));
      put16(dib, 1);
      put16(dib, bits_);
    } else {
      put32(dib, static_cast<std::uint32_t>(width_));
      put32(dib, static_cast<std::uint32_t>(height_));
      put16(dib, 1);
      put16(dib, bits_);
      put32(dib, compression_);
      put32(dib, static_cast<std::uint32_t>(pixels_.size()));
      put32(dib, 2835);
      put32(dib, 2835);
      put32(dib, coloursUsed_);
      put32(dib, 0);
      // Counts the masks already placed. A 56-byte header takes four, filling bytes 40 to 55; a
      // 108-byte one takes four and then 13 zero words. A 40-byte header is already full, so the
      // loop after this one appends them all behind it.
      std::size_t m = 0;
      while (dib.size() < headerSize_) put32(dib, m < masks_.size() ? masks_[m++] : 0);
      for (; m < masks_.size(); ++m) put32(dib, masks_[m]);
    }
    // Entries are stored blue, green, red: 0x010203 becomes 03 02 01. Core palettes stop at three
    // bytes, the others add a zero fourth.
    for (std::uint32_t colour : palette_) {
      dib.push_back(colour & 0xFF);
      dib.push_back(colour >> 8 & 0xFF);
      dib.push_back(colour >> 16 & 0xFF);
      if (headerSize_ != 12) dib.push_back(0);
    }
    // 14 is the file header: two letters and three 32-bit numbers. With a core header and two
    // colours the pixels start at 14 + 12 + 6 = 32. An explicit offset changes only the stated
    // numbers, never where the bytes go: offset 100 with 4 pixel bytes declares 104 bytes in a
    // file of 58.
    const std::uint32_t offset = pixelOffset_.value_or(14 + static_cast<std::uint32_t>(dib.size()));
    Bytes file{'B', 'M'};
    put32(file, offset + static_cast<std::uint32_t>(pixels_.size()));
    put32(file, 0);
    put32(file, offset);
    append(file, dib);
    append(file, pixels_);
    return file;
  }

 private:
  // Returns the builder itself so that calls chain. On a temporary Bmp() the reference lasts only
  // to the end of the full expression, so the result has to be copied within it, as the case
  // tables do.
  template <typename T, typename V>
  Bmp& set(T& field, V&& value) {
    field = std::forward<V>(value);
    return *this;
  }

  // The defaults describe a single 24-bit pixel, which needs just 4 pixel bytes: three for colour
  // and one of padding.
  std::uint32_t headerSize_ = 40;
  std::int32_t width_ = 1, height_ = 1;
  std::uint16_t bits_ = 24;
  std::uint32_t compression_ = 0;
  std::uint32_t coloursUsed_ = 0;
  std::vector<std::uint32_t> palette_;  // 0xRRGGBB
  std::vector<std::uint32_t> masks_;
  Bytes pixels_;
  // Optional, so that any number, 0 included, can be forced as an offset.
  std::optional<std::uint32_t> pixelOffset_;
};

constexpr std::uint32_t red = 0xFFFF0000, blue = 0xFF0000FF;

std::vector<std::uint32_t> greyRamp() {
  std::vector<std::uint32_t> palette;
  // The product repeats i in all three channels: 200 gives 0xC8C8C8.
  for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101);
  return palette;
}

struct Valid {
  const char* name;
  Bmp bmp;
  // Top row first, whatever order the file uses. In the first case 0xBF starts with bits 1, 0, 1
  // and is stored first, yet it is the lower row: blue, red, blue.
  Rows expected;
};

const std::vector<Valid>& validBitmaps() {
  // Channels narrower than 8 bits are stretched to the full range. The 5-6-5 pixel 0xFC01 holds
  // 31, 32 and 1, which become FF, 82 and 08; plain shifting would give F8, 80 and 08.
  constexpr std::uint32_t c0 = 0xFF101010, c1 = 0xFF202020, c2 = 0xFF303030, c3 = 0xFF404040;
  // clang-format off
  static const std::vector<Valid> cases = {
      {"core header, 1 bit, bottom-up, bits past the width ignored",
       Bmp().header(12).size(3, 2).bits(1).palette({0xFF0000, 0x0000FF})
            .pixels({0xBF, 0xFF, 0xFF, 0xFF,
                     0x60, 0, 0, 0}),
       {{red, blue, blue},
        {blue, red, blue}}},
      {"core header, palette cut short where the pixels begin",
       Bmp().header(12).size(2, 1).bits(8).palette({0x010203, 0x040506}).pixels({1, 0, 0, 0}),
       {{0xFF040506, 0xFF010203}}},
      {"40-byte header, 4 bits, 3 colours used, a nibble past the width ignored",
       Bmp().size(3, 2).bits(4).coloursUsed(3).palette({0x101010, 0x202020, 0x303030})
            .pixels({0x20, 0x1F, 0, 0,
                     0x11, 0x2F, 0, 0}),
       {{c1, c1, c2},
        {c2, c0, c1}}},
      {"40-byte header, 8 bits, full palette when no count is given",
       Bmp().bits(8).palette(greyRamp()).pixels({200, 0, 0, 0}),
       {{0xFFC8C8C8}}},
      {"52-byte header, 8 bits, top-down, 2 colours used",
       Bmp().header(52).size(2, -2).bits(8).coloursUsed(2).palette({0x101010, 0x202020})
            .pixels({1, 0, 0, 0,
                     0, 0, 0, 0}),
       {{c1, c0},
        {c0, c0}}},
      {"56-byte header, 16 bits, 5-6-5 bit fields",
       Bmp().header(56).size(2, 1).bits(16).compression(3).masks({0xF800, 0x07E0, 0x001F, 0})
            .pixels({0x01, 0xFC, 0xE0, 0x87}),
       {{0xFFFF8208, 0xFF84FF00}}},
      {"40-byte header, 16 bits, masks of 1, 10 and 5 bits after it",
       Bmp().bits(16).compression(3).masks({0x8000, 0x7FE0, 0x001F}).pixels({0x1F, 0xC0, 0, 0}),
       {{0xFFFF80FF}}},
      {"16 bits without bit fields are 5-5-5, top bit unused",
       Bmp().bits(16).pixels({0x30, 0xFC, 0, 0}),
       {{0xFFFF0884}}},
      {"108-byte header, 32 bits, 10-10-10 bit fields, alpha ignored",
       Bmp().header(108).bits(32).compression(3)
            .masks({0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000})
            .pixels({0x00, 0x00, 0xF8, 0x3F}),
       {{0xFFFF8000}}},
      {"32 bits without bit fields, alpha byte ignored",
       Bmp().bits(32).pixels({0x10, 0x20, 0x30, 0x00}),
       {{0xFF302010}}},
      {"124-byte header, 24 bits, top-down, padded rows",
       Bmp().header(124).size(2, -2).bits(24)
            .pixels({0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0, 0,
                     0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0}),
       {{0xFF112233, 0xFF445566},
        {0xFF030201, 0xFF060504}}},
      {"height -1 is one row stored top-down",
       Bmp().size(2, -1).bits(24).pixels({0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0}),
       {{red, blue}}},
      // Bottom row: run of 3, end of line. Middle: literal of 3 and its pad
      // byte, run of 1 up to the edge, end of line. Top: delta of 1, run of
      // 2, end of bitmap. What the stream skips is colour 0.
      {"RLE8: runs, padded literal, delta, end of line and of bitmap",
       Bmp().size(4, 3).bits(8).compression(1).coloursUsed(4)
            .palette({0x101010, 0x202020, 0x303030, 0x404040})
            .pixels({3, 1, 0, 0,
                     0, 3, 2, 3, 1, 0, 1, 2, 0, 0,
                     0, 2, 1, 0, 2, 3, 0, 1}),
       {{c0, c3, c3, c0},
        {c2, c3, c1, c2},
        {c1, c1, c1, c0}}},
      {"RLE8: a run into the row's padding is dropped",
       Bmp().size(3, 1).bits(8).compression(1).coloursUsed(2).palette({0x101010, 0x202020})
            .pixels({4, 1, 0, 1}),
       {{c1, c1, c1}}},
      // Bottom row: run of 5 alternating nibbles, then a delta one row up
      // from the right edge and an end of line skip the middle row. Top: a
      // literal of 5 nibbles in 3 bytes and its pad byte.
      {"RLE4: alternating run, delta, odd literal, 3 colours used",
       Bmp().size(5, 3).bits(4).compression(2).coloursUsed(3)
            .palette({0x101010, 0x202020, 0x303030})
            .pixels({5, 0x12, 0, 2, 0, 1, 0, 0,
                     0, 5, 0x12, 0x01, 0x20, 0,
                     0, 1}),
       {{c1, c2, c0, c1, c2},
        {c0, c0, c0, c0, c0},
        {c1, c2, c1, c2, c1}}},
  };
  // clang-format on
  return cases;
}

TEST(DecodeBmp, EveryHeaderDepthCompressionAndRowOrder) {
  for (const Valid& c : validBitmaps()) {
    decoder_tests::expectPicture(decodePicture(c.bmp.file()), c.expected, c.name);
  }
}

// Each of these files ends exactly where its last row or its end-of-bitmap
// mark does, so every shorter prefix is a truncated file.
TEST(DecodeBmp, EveryPrefixOfAValidFileIsNoPicture) {
  // A case added with spare bytes after its pixels would fail here, since the file without the
  // last of them could still decode.
  for (const Valid& c : validBitmaps()) {
    decoder_tests::expectEveryPrefixFails(decoders::decodeBmp, c.bmp.file(), c.name);
  }
}

TEST(DecodeBmp, BadFilesGiveNoPicture) {
  // With one colour, 0 is the only valid index. Streams that should fail for another reason use
  // index 0 throughout, so that a bad index cannot be what rejects them.
  const std::vector<std::uint32_t> one = {0x112233};
  // Rows of 4 pixels fill 4 bytes exactly and leave no padding, so a run of 5 is already too long.
  // The deduced return type is Bmp, not a reference, so the temporary is copied out.
  const auto rle8 = [&](Bytes stream) {
    return Bmp().size(4, 2).bits(8).compression(1).palette(one).pixels(std::move(stream));
  };
  // Four nibbles take 2 bytes, padded to 4, so a row has room for 8 nibbles and 9 is the shortest
  // run that passes it.
  const auto rle4 = [&](Bytes stream) {
    return Bmp().size(4, 2).bits(4).compression(2).coloursUsed(1).palette(one).pixels(
        std::move(stream));
  };
  // Four zero bytes hold a complete row at 16, 24 or 32 bits, which leaves the masks or the depth
  // as the reason for refusal. For instance, 0x0FE0 shares bit 0x0800 with 0xF800, and 0xB800
  // lacks bit 0x4000.
  const auto fields = [](std::vector<std::uint32_t> masks, std::uint16_t bits = 16) {
    return Bmp().size(1, 1).bits(bits).compression(3).masks(std::move(masks)).pixels({0, 0, 0, 0});
  };
  struct Bad {
    const char* name;
    Bmp bmp;
  };
  // Sizes are picked to expose arithmetic slips. 0x10000 x 0x10000 x 32 is 2^37 bits, which wraps
  // to 0 in 32 bits and would pass for a tiny image. The 32769-pixel row comes with all its 32772
  // padded bytes, so it cannot fail as truncated.
  const std::vector<Bad> cases = {
      {"width x height x depth past 32 bits",
       Bmp().size(0x10000, 0x10000).bits(32).pixels(Bytes(64, 0))},
      {"width and height of INT32_MAX", Bmp().size(INT32_MAX, INT32_MAX).bits(24)},
      {"a side over the limit, with all its rows",
       Bmp().size(32769, 1).bits(8).palette(one).pixels(Bytes(32772, 0))},
      {"height 0", Bmp().size(1, 0).pixels({0, 0, 0, 0})},
      {"height INT32_MIN", Bmp().size(1, INT32_MIN).pixels({0, 0, 0, 0})},
      {"width 0", Bmp().size(0, 1).pixels({0, 0, 0, 0})},
      {"negative width", Bmp().size(-1, 1).pixels({0, 0, 0, 0})},
      {"an index past a 2-colour palette",
       Bmp().size(1, 1).bits(8).coloursUsed(2).palette({0, 0xFFFFFF}).pixels({2, 0, 0, 0})},
      {"an index past a core palette cut short by the pixels",
       Bmp().header(12).size(1, 1).bits(1).palette({0}).pixels({0x80, 0, 0, 0})},
      {"an indexed bitmap without a palette",
       Bmp().size(1, 1).bits(8).coloursUsed(0).pixels({0, 0, 0, 0}).pixelOffset(54)},
      {"RLE8 run of an index past the palette", rle8({1, 1, 0, 1})},
      {"RLE4 literal nibble past the palette", rle4({0, 3, 0x01, 0x00, 0, 1})},
      {"RLE8 run past the padded row", rle8({5, 0, 0, 1})},
      {"RLE8 run after the last row", rle8({0, 0, 0, 0, 1, 0, 0, 1})},
      {"RLE8 literal past the row", rle8({0, 5, 0, 0, 0, 0, 0, 0, 0, 1})},
      {"RLE8 literal past the file", rle8({0, 4, 0, 0})},
      {"RLE8 delta past the row", rle8({0, 2, 5, 0, 0, 1})},
      {"RLE8 delta past the image", rle8({0, 2, 0, 2, 0, 1})},
      {"RLE8 end of line past the image", rle8({0, 0, 0, 0, 0, 0, 0, 1})},
      {"RLE8 delta cut off by the end of the file", rle8({0, 2, 1})},
      {"RLE8 without an end of bitmap", rle8({4, 0, 0, 0, 4, 0})},
      {"RLE4 run past the padded row", rle4({9, 0, 0, 1})},
      {"RLE rows stored top-down",
       Bmp().size(1, -1).bits(8).compression(1).palette(one).pixels({1, 0, 0, 1})},
      {"RLE8 at 4 bits",
       Bmp().size(1, 1).bits(4).compression(1).coloursUsed(1).palette(one).pixels({1, 0, 0, 1})},
      {"bit fields at 24 bits", fields({0xFF0000, 0xFF00, 0xFF}, 24)},
      {"a zero mask", fields({0xF800, 0, 0x001F})},
      {"overlapping masks", fields({0xF800, 0x0FE0, 0x001F})},
      {"a mask spanning all 32 bits", fields({0xFFFFFFFF, 0xFF00, 0xFF}, 32)},
      {"a mask beyond the 16-bit pixel", fields({0x1F800, 0x07E0, 0x001F})},
      {"a mask with a gap", fields({0xB800, 0x07E0, 0x001F})},
      {"pixels beyond the end of the file", Bmp().pixels({0, 0, 0, 0}).pixelOffset(100)},
      {"pixels inside the headers", Bmp().pixels(Bytes(40, 0)).pixelOffset(20)},
      {"a 64-byte header", Bmp().header(64).pixels({0, 0, 0, 0})},
      {"2 bits per pixel", Bmp().bits(2).palette(one).pixels({0, 0, 0, 0})},
      {"JPEG compression", Bmp().compression(4).pixels({0, 0, 0, 0})},
  };
  // A failed EXPECT does not stop the loop, so one run names every bad file that was accepted.
  for (const Bad& c : cases) EXPECT_FALSE(decodePicture(c.bmp.file())) << c.name;
}

// Written by ImageMagick, not by us. In 5-6-5 the grey is stored as 15, 31,
// 15 (ImageMagick truncates), which reads back as 7B 7D 7B.
TEST(DecodeBmp, FilesFromAnotherWriter) {
  struct Fixture {
    const char* name;
    // The only colour that varies between the expected pictures, because 5-6-5 cannot hold 0x80
    // exactly.
    std::uint32_t grey;
  };
  // The first element names its type so that the list's type can be deduced; the plain braces
  // after it then convert to Fixture.
  for (const Fixture& f : {Fixture{"bmp/six_24.bmp", 0xFF808080},
                           {"bmp/six_4.bmp", 0xFF808080},
                           {"bmp/six_rle8.bmp", 0xFF808080},
                           {"bmp/six_565.bmp", 0xFF7B7D7B},
                           {"bmp/six_v5_32.bmp", 0xFF808080}})
    decoder_tests::expectPicture(decodePicture(decoder_tests::fixture(f.name)),
                                 decoder_tests::sixColours(f.grey), f.name);
}

}  // namespace
}  // namespace morvane
