// The format table: which format the first bytes name, and the kind of
// failure each decoder reports, through the one entry point.
#include "core/picture/picture_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/picture/picture.h"
#include "core/picture_file.h"
#include "decoder_test_support.h"

namespace morvane {
namespace {

using decoder_tests::fixture;
using Kind = PictureError::Kind;

// Copies by the view's length and not up to a NUL, so the zero bytes inside the signatures below
// survive.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// `bytes` with `patch` written over it at `offset`.
Bytes patched(Bytes bytes, std::size_t offset, const Bytes& patch) {
  // Nothing checks the range: offset plus the patch's size must stay within `bytes`. As `bytes` is
  // taken by value, the caller's fixture stays unchanged.
  std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return bytes;
}

// Keeps the header and loses the end of the data, which is how the "cut short" cases are made. An
// odd size rounds down.
Bytes half(const Bytes& bytes) {
  return firstBytes(bytes, static_cast<long long>(bytes.size() / 2));
}

// The kind is unsupported both for a known format without a decoder and for bytes that match
// nothing; only the format name, empty for the latter, tells the two apart.
TEST(PictureFormats, FormatsNotDecodedAreNamedByTheirSignatures) {
  using namespace std::string_view_literals;
  struct Case {
    // The heads need the sv suffix: a view made from a plain literal ends at the first NUL, so
    // "MM\0*" would shrink to two bytes.
    std::string_view head;
    std::string_view format;  // "" for none
  };
  // Some lengths are written in octal because a hex escape takes in every hex digit after it:
  // "\x1cftyp" would swallow the f of "ftyp". The heads without a name are near misses: RIFF that
  // holds WAVE instead of WEBP, 8BPS followed by 7 instead of 1, and an ftyp box of another brand.
  const Case cases[] = {
      {"II*\0\x08\0\0\0"sv, "TIFF"},
      {"MM\0*\0\0\0\x08"sv, "TIFF"},
      {"II+\0\x08\0\0\0"sv, "TIFF"},  // BigTIFF
      {"RIFF\x1a\0\0\0WEBPVP8L"sv, "WebP"},
      {"\0\0\0\034ftypavif\0\0\0\0"sv, "AVIF"},
      {"\0\0\0\030ftypheic\0\0\0\0"sv, "HEIC"},
      {"\0\0\1\0ftypmif1\0\0\0\0"sv, "HEIF"},  // a box of 256 bytes: not an icon
      {"\0\0\0\x0CjP  \r\n\x87\n"sv, "JPEG 2000"},
      {"\xFF\x4F\xFF\x51\0\x2F"sv, "JPEG 2000"},
      {"8BPS\0\x01\0\0"sv, "PSD"},
      {"qoif\0\0\0\x10"sv, "QOI"},
      {"not a picture at all"sv, ""},
      {"\0\0\0\030ftypisom\0\0\0\0"sv, ""},  // a video
      {"RIFF\x1a\0\0\0WAVEfmt "sv, ""},
      {"8BPS\0\x07"sv, ""},
      {"\0\0\0\0\0\0"sv, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.head));
    const PictureResult decoded = decodePicture(bytesOf(c.head));
    // Stops the test here, because error() is read below and needs a failed result.
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().kind, Kind::unsupported);
    EXPECT_EQ(decoded.error().format, c.format);
  }
}

TEST(PictureFormats, TheDecodedFormatsAreToldByTheirSignatures) {
  const std::pair<const char*, std::string_view> files[] = {{"pictures/pattern.png", "PNG"},
                                                            {"pictures/photo.jpg", "JPEG"},
                                                            {"gif/offset_transparent.gif", "GIF"},
                                                            {"bmp/six_24.bmp", "BMP"},
                                                            {"ico/three_sizes.ico", "ICO"},
                                                            {"pcx/six_rgb.pcx", "PCX"},
                                                            {"pcx/six_256.pcx", "PCX"}};
  for (const auto& [name, format] : files) {
    // The format has to be told from the first signatureBytes bytes alone, however long the file
    // is.
    const PictureFormat* found = formatOf(ByteView(fixture(name)).first(signatureBytes));
    // An assertion and not an expectation, since the next two checks dereference the pointer.
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->name, format) << name;
    EXPECT_NE(found->decode, nullptr) << name;
  }
  Bytes cursor = fixture("ico/three_sizes.ico");
  // Byte 2 is the low byte of the type in the directory header, 1 for an icon and 2 for a cursor.
  // The images behind it are untouched, so the file must still decode.
  cursor[2] = 2;
  EXPECT_EQ(formatOf(cursor)->name, "CUR");
  EXPECT_TRUE(decodePicture(cursor));
}

// Every decoder tells data cut short from damaged data, from a picture over
// the limits and from a kind of its format that it does not read; the
// error names the format.
TEST(PictureFormats, EachFailureHasItsKind) {
  const Bytes png = fixture("pictures/pattern.png");
  const Bytes jpeg = fixture("pictures/photo.jpg");
  const Bytes gif = fixture("gif/offset_transparent.gif");
  const Bytes bmp = fixture("bmp/six_24.bmp");
  const Bytes ico = fixture("ico/three_sizes.ico");
  const Bytes pcx = fixture("pcx/six_rgb.pcx");
  Bytes cursor = half(ico);
  // The type byte lies in the half that was kept, so the cut file is still told as a cursor.
  cursor[2] = 2;
  // A frame header that gives the height as 0.
  const std::uint8_t startOfFrame[] = {0xFF, 0xC0};
  const auto frame =
      std::search(jpeg.begin(), jpeg.end(), std::begin(startOfFrame), std::end(startOfFrame));
  ASSERT_NE(frame, jpeg.end());
  // From the marker: 2 bytes of marker, 2 of length and 1 of sample precision, so the two bytes of
  // the height start at 5.
  const Bytes noRows = patched(jpeg, static_cast<std::size_t>(frame - jpeg.begin()) + 5, {0, 0});
  Bytes badCrc = png;
  // The signature takes 8 bytes, the header chunk's length and type 4 each and its data 13, so its
  // CRC starts at 8 + 4 + 4 + 13 = 29. Flipping one bit is enough to make it wrong.
  badCrc[29] ^= 1;  // the header's CRC

  const Bytes lastColumn = {0x3F, 0x9C};  // 39999, little-endian: 40000 columns from 0
  // Width and height as 32-bit little-endian numbers, each 0x9C40 = 40000. The GIF case writes the
  // same values as 16-bit numbers.
  const Bytes bmp40000 = {0x40, 0x9C, 0, 0, 0x40, 0x9C, 0, 0};
  struct Case {
    const char* name;
    Bytes bytes;
    // Given to the decoder and then compared with the limits that the error carries.
    DecodeLimits limits;
    Kind kind;
    std::string_view format;
    std::int64_t width = 0, height = 0;  // over the limits
  };
  const DecodeLimits limits;
  // The patches hit single header fields: the GIF's size at 6; the BMP's width at 18, height at 22
  // and compression at 30; the PCX's last column at 8, planes at 65 and bytes per line at 66. In
  // the icon, 18 is the first entry's data offset, 6 bytes of header plus 12 into the entry, and 0
  // points back into the directory. The PCX is cut at 100 bytes, inside its 128-byte header.
  const Case cases[] = {
      {"PNG cut short", half(png), limits, Kind::truncated, "PNG"},
      {"PNG with a bad CRC", badCrc, limits, Kind::damaged, "PNG"},
      {"PNG of 40000x40000", decoder_tests::pngWithSize(png, 40000, 40000), limits,
       Kind::overLimits, "PNG", 40000, 40000},
      {"JPEG cut short", half(jpeg), limits, Kind::truncated, "JPEG"},
      {"JPEG without rows", noRows, limits, Kind::damaged, "JPEG"},
      {"JPEG under low limits", fixture("jpeg/colour.jpg"), DecodeLimits{1, 1}, Kind::overLimits,
       "JPEG", 32, 16},
      {"GIF cut short", half(gif), limits, Kind::truncated, "GIF"},
      {"GIF of no width", patched(gif, 6, {0, 0}), limits, Kind::damaged, "GIF"},
      {"GIF of 40000x40000", patched(gif, 6, {0x40, 0x9C, 0x40, 0x9C}), limits, Kind::overLimits,
       "GIF", 40000, 40000},
      {"BMP cut short", half(bmp), limits, Kind::truncated, "BMP"},
      {"BMP of no width", patched(bmp, 18, {0, 0, 0, 0}), limits, Kind::damaged, "BMP"},
      {"BMP of 40000x40000", patched(bmp, 18, bmp40000), limits, Kind::overLimits, "BMP", 40000,
       40000},
      {"BMP holding a JPEG", patched(bmp, 30, {4}), limits, Kind::unsupported, "BMP"},
      {"icon cut short", half(ico), limits, Kind::truncated, "ICO"},
      {"cursor cut short", cursor, limits, Kind::truncated, "CUR"},
      {"icon image inside its directory", patched(ico, 18, {0, 0, 0, 0}), limits, Kind::damaged,
       "ICO"},
      {"PCX cut short", firstBytes(pcx, 100), limits, Kind::truncated, "PCX"},
      {"PCX of no bytes per line", patched(pcx, 66, {0, 0}), limits, Kind::damaged, "PCX"},
      {"PCX of 40000 columns", patched(pcx, 8, lastColumn), limits, Kind::overLimits, "PCX", 40000,
       2},
      {"PCX of 2 planes", patched(pcx, 65, {2}), limits, Kind::unsupported, "PCX"},
      {"nothing", Bytes{}, limits, Kind::truncated, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureResult decoded = decodePicture(c.bytes, c.limits);
    ASSERT_FALSE(decoded);
    const PictureError& error = decoded.error();
    EXPECT_EQ(error.kind, c.kind);
    // Input of no bytes names no format, yet its kind is truncated and not unsupported.
    EXPECT_EQ(error.format, c.format);
    // The size in the error is the one the header claims, and the limits are those of this call:
    // the JPEG case must report 32 by 16 against limits of 1 and 1.
    if (c.kind == Kind::overLimits) {
      EXPECT_EQ(error.width, c.width);
      EXPECT_EQ(error.height, c.height);
      EXPECT_EQ(error.limits.maxSide, c.limits.maxSide);
      EXPECT_EQ(error.limits.maxPixels, c.limits.maxPixels);
    }
  }
}

// Counts what is pulled from it.
class CountedSource final : public ByteSource {
 public:
  explicit CountedSource(ByteView bytes) : bytes_(bytes) {}
  ByteView next(std::size_t most) override {
    const ByteView given = bytes_.next(most);
    // Adds what was handed out, not what was asked for, so a short read at the end is counted
    // right.
    pulled += given.size();
    return given;
  }
  std::size_t pulled = 0;

 private:
  MemorySource bytes_;
};

TEST(PictureFormats, NothingPastTheSignatureIsReadOfWhatNoDecoderReads) {
  // A megabyte, so that any reading ahead would show in the count.
  Bytes junk(1 << 20, 'x');
  Bytes tiff = patched(junk, 0, {'I', 'I', '*', 0});
  for (const Bytes* bytes : {&junk, &tiff}) {
    CountedSource source(*bytes);
    PictureSink sink({});
    const DecodeStatus decoded = decodePictureRows(source, {}, sink);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().kind, Kind::unsupported);
    // An exact count: the signature is read once and nothing after it.
    EXPECT_EQ(source.pulled, signatureBytes);
  }
}

// The window keeps of a file only what can tell it: all of a picture, the
// first bytes of anything else, which decode to the same error.
TEST(PictureFile, KeepsOnlyTheFirstBytesOfWhatNoDecoderReads) {
  namespace fs = std::filesystem;
  // The random number keeps test runs that share the temporary directory out of each other's
  // folder.
  const fs::path folder = fs::path(::testing::TempDir()) /
                          ("morvane-picture-file-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  // Must be longer than signatureBytes, or keeping the first bytes would be the same as keeping
  // everything.
  const Bytes junk = bytesOf("this is not a picture, and there is more of it than a signature");
  const Bytes tiff = patched(junk, 0, {'M', 'M', 0, '*'});
  const Bytes png = fixture("pictures/pattern.png");
  const Bytes cut = half(png);
  struct Case {
    const char* name;
    Bytes bytes;
    Bytes kept;
  };
  // "cut" is kept whole although it does not decode: the signature decides, not the success of
  // decoding. "short" and "empty" have nothing to drop.
  const Case cases[] = {{"junk", junk, firstBytes(junk, signatureBytes)},
                        {"tiff", tiff, firstBytes(tiff, signatureBytes)},
                        {"short", bytesOf("notes"), bytesOf("notes")},
                        {"empty", {}, {}},
                        {"png", png, png},
                        {"cut", cut, cut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = (folder / c.name).string();
    ASSERT_TRUE(writeFile(name, c.bytes));
    const Result<Bytes, FileError> kept = readPictureFile(name);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, c.kept);
    // Both are decoded because dropping the rest of a file must not change the answer a user gets.
    const PictureResult fromKept = decodePicture(*kept), fromWhole = decodePicture(c.bytes);
    ASSERT_EQ(fromKept.ok(), fromWhole.ok());
    if (!fromWhole) {
      EXPECT_EQ(fromKept.error().kind, fromWhole.error().kind);
      EXPECT_EQ(fromKept.error().format, fromWhole.error().format);
    }
  }
  // No case is called "missing", so no file of that name was written.
  const Result<Bytes, FileError> missing = readPictureFile((folder / "missing").string());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, FileError::Kind::system);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace morvane
