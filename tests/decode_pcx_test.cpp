#include <gtest/gtest.h>

#include <cstdint>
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

void put16(Bytes& b, std::size_t offset, unsigned v) {
  b[offset] = v & 0xFF;
  b[offset + 1] = v >> 8 & 0xFF;
}

void putRgb(Bytes& b, std::uint32_t rgb) {
  b.push_back(rgb >> 16 & 0xFF);
  b.push_back(rgb >> 8 & 0xFF);
  b.push_back(rgb & 0xFF);
}

// `count` bytes of `value` as runs of at most 63.
Bytes runs(std::size_t count, std::uint8_t value) {
  Bytes out;
  for (; count > 0; count -= std::min<std::size_t>(count, 63)) {
    out.push_back(static_cast<std::uint8_t>(0xC0 | std::min<std::size_t>(count, 63)));
    out.push_back(value);
  }
  return out;
}

// A PCX file: the header, the RLE data as given, and the 256-colour palette
// after its 0x0C marker when one is given.
class Pcx {
 public:
  Pcx& encoding(std::uint8_t encoding) { return set(encoding_, encoding); }
  Pcx& layout(std::uint8_t bits, std::uint8_t planes) {
    bits_ = bits;
    return set(planes_, planes);
  }
  Pcx& window(unsigned xMin, unsigned yMin, unsigned xMax, unsigned yMax) {
    window_ = {xMin, yMin, xMax, yMax};
    return *this;
  }
  Pcx& bytesPerLine(unsigned n) { return set(bytesPerLine_, n); }
  Pcx& headerPalette(std::vector<std::uint32_t> rgb) { return set(headerPalette_, std::move(rgb)); }
  Pcx& data(Bytes data) { return set(data_, std::move(data)); }
  Pcx& palette(std::vector<std::uint32_t> rgb) { return set(palette_, std::move(rgb)); }

  Bytes file() const {
    Bytes file(128, 0);
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = encoding_;
    file[3] = bits_;
    for (int i = 0; i < 4; ++i) put16(file, 4 + 2 * i, window_[i]);
    Bytes colours;
    for (std::uint32_t rgb : headerPalette_) putRgb(colours, rgb);
    std::copy(colours.begin(), colours.end(), file.begin() + 16);
    file[65] = planes_;
    put16(file, 66, bytesPerLine_);
    put16(file, 68, 1);
    file.insert(file.end(), data_.begin(), data_.end());
    if (!palette_.empty()) {
      file.push_back(0x0C);
      for (std::size_t i = 0; i < 256; ++i) putRgb(file, i < palette_.size() ? palette_[i] : 0);
    }
    return file;
  }

 private:
  template <typename T, typename V>
  Pcx& set(T& field, V&& value) {
    field = std::forward<V>(value);
    return *this;
  }

  std::uint8_t encoding_ = 1, bits_ = 8, planes_ = 1;
  std::vector<unsigned> window_ = {0, 0, 0, 0};
  unsigned bytesPerLine_ = 2;
  std::vector<std::uint32_t> headerPalette_;
  Bytes data_;
  std::vector<std::uint32_t> palette_;
};

// Colour i is (i, 255 - i, i / 2): every entry differs.
std::vector<std::uint32_t> ramp(std::uint32_t entries) {
  std::vector<std::uint32_t> palette;
  for (std::uint32_t i = 0; i < entries; ++i) palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
  return palette;
}

struct Valid {
  const char* name;
  Pcx pcx;
  Rows expected;
};

const std::vector<Valid>& validFiles() {
  constexpr std::uint32_t k = 0xFF000000, w = 0xFFFFFFFF;
  // clang-format off
  static const std::vector<Valid> cases = {
      // 0xC0 is stored as a run of one; each line's padding as a run of two.
      {"1 bit: black and white whatever the header palette, in a window",
       Pcx().layout(1, 1).window(5, 7, 14, 8).bytesPerLine(4)
            .headerPalette({0xFF0000, 0x0000FF})
            .data({0xAA, 0xC1, 0xC0, 0xC2, 0x00,
                   0x55, 0x40, 0xC2, 0x00}),
       {{w, k, w, k, w, k, w, k, w, w},
        {k, w, k, w, k, w, k, w, k, w}}},
      // Indices 5, 10 and 15: plane p holds bit p of each.
      {"4 planes of 1 bit: 16 colours from the header palette",
       Pcx().layout(1, 4).window(0, 0, 2, 0).bytesPerLine(2).headerPalette(ramp(16))
            .data({0xA0, 0x00, 0x60, 0x00, 0xA0, 0x00, 0x60, 0x00}),
       {{0xFF05FA02, 0xFF0AF505, 0xFF0FF007}}},
      // The run of three zeros ends the first line and starts the second.
      {"1 plane of 8 bits: the 256-colour palette, a run across lines",
       Pcx().layout(8, 1).window(0, 0, 2, 1).bytesPerLine(4).palette(ramp(256))
            .data({0x01, 0xC1, 0xC8, 0xC3, 0x00, 0xC2, 0x07, 0x00}),
       {{0xFF01FE00, 0xFFC83764, 0xFF00FF00},
        {0xFF00FF00, 0xFF07F803, 0xFF07F803}}},
      {"bytes per line of 65535 for a width of 100, all in the data",
       Pcx().layout(8, 1).window(0, 0, 99, 0).bytesPerLine(65535).palette(ramp(256))
            .data(runs(65535, 5)),
       {Pixels(100, 0xFF05FA02)}},
      // The run of 0x33 ends the red plane and starts the green one.
      {"3 planes of 8 bits: red, green, blue, a run across planes",
       Pcx().layout(8, 3).window(0, 0, 1, 0).bytesPerLine(2)
            .data({0x20, 0xC2, 0x33, 0x44, 0x55, 0x66}),
       {{0xFF203355, 0xFF334466}}},
  };
  // clang-format on
  return cases;
}

TEST(DecodePcx, EveryLayout) {
  for (const Valid& c : validFiles()) {
    decoder_tests::expectPicture(decodePicture(c.pcx.file()), c.expected, c.name);
  }
}

// Each file ends where its data or its palette does, so every shorter
// prefix is a truncated file.
TEST(DecodePcx, EveryPrefixOfAValidFileIsNoPicture) {
  for (const Valid& c : validFiles()) {
    decoder_tests::expectEveryPrefixFails(decoders::decodePcx, c.pcx.file(), c.name);
  }
}

struct Bad {
  const char* name;
  Bytes file;
};

const std::vector<Bad>& badFiles() {
  const auto indexed = [](unsigned width, unsigned bytesPerLine, Bytes data) {
    return Pcx()
        .layout(8, 1)
        .window(0, 0, width - 1, 0)
        .bytesPerLine(bytesPerLine)
        .palette(ramp(256))
        .data(std::move(data));
  };
  Bytes noMarker = indexed(2, 2, {0, 0}).file();
  noMarker[noMarker.size() - 769] = 0;
  Bytes wrongMaker = indexed(2, 2, {0, 0}).file();
  wrongMaker[0] = 0x0B;
  static const std::vector<Bad> cases = {
      {"bytes per line 2 for a width of 100", indexed(100, 2, Bytes(100, 0)).file()},
      {"bytes per line 65535 for a width of 100, without the data",
       indexed(100, 65535, runs(65535 - 63, 0)).file()},
      {"bytes per line 0", indexed(1, 0, {0}).file()},
      {"Xmax before Xmin", Pcx().window(5, 0, 4, 0).data({0, 0}).palette(ramp(1)).file()},
      {"Ymax before Ymin", Pcx().window(0, 5, 0, 4).data({0, 0}).palette(ramp(1)).file()},
      {"a width over the limit",
       Pcx().layout(1, 1).window(0, 0, 65535, 0).bytesPerLine(8192).data(runs(8192, 0)).file()},
      {"image data running into the palette", indexed(3, 4, {0, 0, 0}).file()},
      {"256 colours without the palette marker", noMarker},
      {"another maker", wrongMaker},
      {"no encoding", Pcx().encoding(0).layout(8, 3).data(Bytes(6, 0)).file()},
      {"2 bits, 1 plane", Pcx().layout(2, 1).data({0, 0}).file()},
      {"4 bits, 1 plane", Pcx().layout(4, 1).data({0, 0}).file()},
      {"1 bit, 3 planes", Pcx().layout(1, 3).data(Bytes(6, 0)).file()},
      {"8 bits, 4 planes", Pcx().layout(8, 4).data(Bytes(8, 0)).file()},
  };
  return cases;
}

TEST(DecodePcx, BadFilesGiveNoPicture) {
  for (const Bad& c : badFiles())
    EXPECT_FALSE(decodeWhole(decoders::decodePcx, c.file, {})) << c.name;
}

// A 256-colour file's palette comes after its pixels. From a source that
// can look ahead (a file) it is read first and the pixels as they come; any
// other source is read whole. Either way a file decodes, or fails, alike.
TEST(DecodePcx, SourcesThatCannotLookAheadDecodeAlike) {
  const auto decode = [](const Bytes& file, bool lookAhead, std::size_t* pulled = nullptr) {
    PictureSink sink({});
    decoder_tests::PieceSource source(file, 5, lookAhead);
    DecodeStatus status = decoders::decodePcx(source, {}, sink);
    if (pulled != nullptr) *pulled = source.pulled;
    return status ? PictureResult(std::move(sink.picture)) : PictureResult(status.error());
  };
  for (const Valid& c : validFiles()) {
    const Bytes file = c.pcx.file();
    std::size_t pulled = 0;
    decoder_tests::expectPicture(decode(file, true, &pulled), c.expected, c.name);
    decoder_tests::expectPicture(decode(file, false), c.expected, c.name);
    // Looking ahead, nothing is pulled past the pixels.
    const bool indexed = file[3] == 8 && file[65] == 1;
    EXPECT_EQ(pulled, file.size() - (indexed ? 769 : 0)) << c.name;
  }
  for (const Bad& c : badFiles()) {
    const PictureResult ahead = decode(c.file, true), forward = decode(c.file, false);
    ASSERT_FALSE(ahead) << c.name;
    ASSERT_FALSE(forward) << c.name;
    EXPECT_EQ(ahead.error().kind, forward.error().kind) << c.name;
  }
}

// Written by ImageMagick, not by us, with an odd bytes-per-line of 3.
TEST(DecodePcx, FilesFromAnotherWriter) {
  for (const char* name : {"pcx/six_rgb.pcx", "pcx/six_256.pcx"})
    decoder_tests::expectPicture(decodePicture(decoder_tests::fixture(name)),
                                 decoder_tests::sixColours(), name);
}

}  // namespace
}  // namespace morvane
